#include "gui_common/message_box.h"

#include <QMessageBox>

namespace ostrell {
namespace {

MessageHandler& Handler()
{
    static MessageHandler handler;
    return handler;
}

MessageAnswer ShowRealBox(QWidget* parent, const MessageRequest& request)
{
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (request.kind) {
    case MessageKind::Warning:
        break;
    case MessageKind::Question:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case MessageKind::Information:
        icon = QMessageBox::Information;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon, request.caption, request.text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(escape);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return request.kind == MessageKind::Question ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}

} // namespace

MessageAnswer ShowMessage(QWidget* parent, const MessageRequest& request)
{
    if (Handler()) {
        return Handler()(parent, request);
    }
    return ShowRealBox(parent, request);
}

void SetMessageHandler(MessageHandler handler)
{
    Handler() = std::move(handler);
}

} // namespace ostrell
