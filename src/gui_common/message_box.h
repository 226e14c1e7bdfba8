// The configuration dialog's message boxes, behind one function so tests can
// answer them: a warning with OK, a question with Yes/No, an information box
// with OK/Cancel. The buttons are the platform's, in Qt's current translation.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ostrell {

enum class MessageKind
{
    Warning,
    Question,
    Information
};
enum class MessageAnswer
{
    Ok,
    Cancel,
    Yes,
    No
};

struct MessageRequest
{
    MessageKind kind;
    QString caption;
    QString text;
};

// Shows the box modally over `parent` and returns the button pressed. Closing
// a box without a button counts as its negative answer (No or Cancel).
MessageAnswer ShowMessage(QWidget* parent, const MessageRequest& request);

// Replaces the real boxes, process-wide, until an empty handler is set.
using MessageHandler = std::function<MessageAnswer(QWidget* parent, const MessageRequest&)>;
void SetMessageHandler(MessageHandler handler);

} // namespace ostrell
