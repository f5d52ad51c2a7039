// The error replies of the JSON routes: {"error": "..."}, naming the failing
// key or value.
#pragma once
#include <QByteArray>
#include <QString>

// The message of an error reply, or empty when the body is not one.
QString errorReplyText(const QByteArray& body);
