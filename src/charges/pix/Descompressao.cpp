/*
 * Recognises a gzip, zlib or zip body by its first bytes and unpacks it under a size limit.
 * DescomprimirFluxo picks the path: gzip and zlib go straight to inflar, while a zip goes through
 * primeiraEntradaZip, which reads the local header and calls inflar only for a deflated entry.
 * Failure travels up as an empty optional and ends as the untouched input; passing the limit
 * travels apart, in grande, and ends as an empty result.
 */
#include "charges/pix/Descompressao.h"

#include <zlib.h>

#include <optional>

namespace zorla {

namespace {

// Inflates from data with the given window bits (MAX_WBITS + 16: gzip; MAX_WBITS: zlib; -MAX_WBITS: raw
// deflate) until the end of the stream; nothing when the stream ends early, is corrupt or grows past the
// limit (then grande is set). The buffer never grows past the limit either.
std::optional<QByteArray> inflar(const char* data, qsizetype size, int janela, qsizetype limite, bool& grande)
{
    // The zeroed struct matters: null zalloc and zfree make zlib use its own allocator, and
    // inflateInit2 reads them.
    z_stream z{};
    if (inflateInit2(&z, janela) != Z_OK)
        return std::nullopt;
    QByteArray saida;
    char bloco[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qsizetype produzido = qsizetype(sizeof bloco - z.avail_out);
        // Subtracting avoids overflow, since saida never exceeds limite. With a limit of 20000, a
        // first full block of 16384 fits, and a second one exceeds the remaining 3616 and sets
        // grande.
        if (produzido > limite - saida.size()) {
            grande = true;
            rc = Z_MEM_ERROR;
            break;
        }
        // Doubling keeps the copying low for large content. The check above guarantees that the
        // new block fits even when limite caps the reservation.
        if (saida.size() + produzido > saida.capacity())
            saida.reserve(qMin(limite, qMax(saida.size() + produzido, 2 * saida.capacity())));
        saida.append(bloco, produzido);
        // Exhausted input alone does not end the loop, because zlib may still hold output that did
        // not fit in bloco; only a round that also produces nothing does.
        if (rc == Z_OK && produzido == 0 && z.avail_in == 0) {
            rc = Z_BUF_ERROR;  // the input ended before the stream did
            break;
        }
    }
    // Every break lands here, so the zlib state is freed on failure too.
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return saida;
}

// Little-endian reads: bytes 34 12 give 0x1234. The quint8 casts keep bytes from 0x80 up from
// being sign-extended. The caller must have checked the size.
quint32 le16(const QByteArray& b, qsizetype i) { return quint8(b[i]) | quint32(quint8(b[i + 1])) << 8; }
quint32 le32(const QByteArray& b, qsizetype i) { return le16(b, i) | le16(b, i + 2) << 16; }

// The first entry of a zip archive, from its local file header.
std::optional<QByteArray> primeiraEntradaZip(const QByteArray& zip, qsizetype limite, bool& grande)
{
    // The fixed part of the header; the size check makes every offset read below valid.
    constexpr qsizetype Cabecalho = 30;
    if (zip.size() < Cabecalho)
        return std::nullopt;
    const quint32 flags = le16(zip, 6);
    const quint32 metodo = le16(zip, 8);
    const quint32 crc = le32(zip, 14);
    const quint32 tamanhoComprimido = le32(zip, 18);
    const quint32 tamanho = le32(zip, 22);
    // The name and the extra field, whose lengths are at 26 and 28, precede the data: a name of 8
    // bytes and no extra field give 38.
    const qsizetype inicio = Cabecalho + qsizetype(le16(zip, 26)) + qsizetype(le16(zip, 28));
    if (flags & 0x0001)  // encrypted
        return std::nullopt;
    if (inicio > zip.size())
        return std::nullopt;
    const bool tamanhosNoCabecalho = !(flags & 0x0008);  // else they follow the data
    const qsizetype disponivel = zip.size() - inicio;
    std::optional<QByteArray> conteudo;
    if (metodo == 0) {
        // Stored data has no end mark of its own, so without a size in the header its end is
        // unknown.
        if (!tamanhosNoCabecalho || tamanhoComprimido != tamanho || qsizetype(tamanho) > disponivel)
            return std::nullopt;
        if (qsizetype(tamanho) > limite) {
            grande = true;
            return std::nullopt;
        }
        conteudo = zip.mid(inicio, qsizetype(tamanho));
    } else if (metodo == 8) {
        // Without a size, inflar gets the whole rest of the archive and stops at the end of the
        // deflate stream.
        const qsizetype entrada =
            tamanhosNoCabecalho ? qMin(disponivel, qsizetype(tamanhoComprimido)) : disponivel;
        conteudo = inflar(zip.constData() + inicio, entrada, -MAX_WBITS, limite, grande);
        if (!conteudo || (tamanhosNoCabecalho && quint32(conteudo->size()) != tamanho))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Raw deflate carries no checksum, so the header's CRC is the only check of the content; when
    // it follows the data instead, it is not compared.
    if (tamanhosNoCabecalho
        && quint32(::crc32(0L, reinterpret_cast<const Bytef*>(conteudo->constData()), uInt(conteudo->size()))) != crc)
        return std::nullopt;
    return conteudo;
}

bool gzip(const QByteArray& b) { return b.size() >= 2 && quint8(b[0]) == 0x1F && quint8(b[1]) == 0x8B; }

// The low nibble 8 means deflate, the high one a window of at most 32 KB, and both bytes as a
// big-endian number must divide by 31: 78 9C is 30876, or 31 * 996.
bool zlib(const QByteArray& b)
{
    if (b.size() < 2)
        return false;
    const quint8 cmf = quint8(b[0]);
    const quint8 flg = quint8(b[1]);
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (quint32(cmf) << 8 | flg) % 31 == 0;
}

bool zip(const QByteArray& b) { return b.startsWith(QByteArray("PK\x03\x04", 4)); }

}  // namespace

QByteArray DescomprimirFluxo(const QByteArray& fluxo, qsizetype limite, bool* grandeDemais)
{
    std::optional<QByteArray> r;
    bool grande = false;
    if (gzip(fluxo))
        r = inflar(fluxo.constData(), fluxo.size(), MAX_WBITS + 16, limite, grande);
    else if (zlib(fluxo))
        r = inflar(fluxo.constData(), fluxo.size(), MAX_WBITS, limite, grande);
    else if (zip(fluxo))
        r = primeiraEntradaZip(fluxo, limite, grande);
    if (grandeDemais)
        *grandeDemais = grande;
    // Must come before the return below, which would otherwise hand back the compressed bytes, r
    // being empty here as well.
    if (grande)
        return {};
    return r ? *r : fluxo;
}

}  // namespace zorla
