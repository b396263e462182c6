#pragma once

namespace quarvel::common {

// The vocabulary of message boxes, shared by the fatal path and the dialogs interface.
enum class MessageIcon { None, Error, Information, Question, Warning };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageResult { Ok, Cancel, Yes, No, Retry };

}  // namespace quarvel::common
