#pragma once
// The compressed bodies a bank may send, made with zlib: gzip, zlib (RFC 1950) and a zip archive holding one
// deflated entry.

#include <QByteArray>

namespace zorla::loopback {

QByteArray gzipped(const QByteArray& bytes);
QByteArray zlibbed(const QByteArray& bytes);
QByteArray zipped(const QByteArray& entryName, const QByteArray& bytes);

}  // namespace zorla::loopback
