// The numbers of the services' JSON replies.
#pragma once
#include <QJsonObject>

// The object's number at key into *out; false (and *out untouched) when the key
// is missing or its value is not a number.
bool readJsonNumber(const QJsonObject& object, const char* key, double* out);
