#pragma once
// The compressed answers of a PIX server, recognised by their first bytes, whatever Content-Encoding says:
//   1F 8B                      gzip: the first member, inflated
//   a zlib header (RFC 1950)   zlib: inflated
//   "PK" 03 04                 a zip archive: its first entry, stored or deflated, read from its local header
//                              (a stored entry must carry its size there; a size or CRC given there must
//                              match; an encrypted entry is not read)
// Anything else is returned unchanged, and so is content that does not inflate to its end (truncated or
// corrupt): the caller then sees the bytes the server sent. Content that would inflate beyond the limit
// gives nothing, and *grandeDemais true (when given): the caller reports an answer too large.

#include <QByteArray>

namespace zorla {

constexpr qsizetype LimiteDescomprimido = 64 * 1024 * 1024;

QByteArray DescomprimirFluxo(const QByteArray& fluxo, qsizetype limite = LimiteDescomprimido,
                             bool* grandeDemais = nullptr);

}  // namespace zorla
