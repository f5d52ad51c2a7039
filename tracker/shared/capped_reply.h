// Reading a service reply with a cap on its size: the body is taken from the
// client as it arrives, through a small buffer, and the reply is aborted as
// soon as it (or the length it announces) passes the cap, so an endless reply
// never sits whole in memory.
#pragma once
#include <QByteArray>
#include <memory>

class QNetworkReply;

// Starts collecting the reply's body; returns the buffer it fills.
std::shared_ptr<QByteArray> collectReplyBody(QNetworkReply* reply, qint64 max_bytes);

// At the reply's end: adds what is still buffered. The body is over the cap
// (size > max_bytes) when the reply was cut off for its size.
void finishReplyBody(QNetworkReply* reply, QByteArray* body, qint64 max_bytes);
