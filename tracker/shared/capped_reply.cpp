/*
 * Gathers a network reply's body into a shared buffer and aborts the reply once the body or its
 * announced length passes the cap.
 */
#include "capped_reply.h"

#include <QNetworkReply>
#include <QNetworkRequest>

std::shared_ptr<QByteArray> collectReplyBody(QNetworkReply* reply, qint64 max_bytes) {
  reply->setReadBufferSize(max_bytes);
  auto body = std::make_shared<QByteArray>();
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, max_bytes] {
    *body += reply->read(max_bytes + 1 - body->size());
    if (body->size() > max_bytes) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, max_bytes] {
    if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > max_bytes) reply->abort();
  });
  return body;
}

void finishReplyBody(QNetworkReply* reply, QByteArray* body, qint64 max_bytes) {
  // With a cap of 100 and 90 bytes held, at most 11 more are read: size 101 marks an oversized
  // body without storing the rest.
  if (body->size() <= max_bytes) *body += reply->read(max_bytes + 1 - body->size());
}
