/*
 * Compresses byte strings in memory with zlib and wraps them as gzip, zlib or a one-entry zip
 * archive. The three public functions share deflated(), which picks the wrapping from windowBits
 * alone. For the zip, the raw deflate stream is framed by hand: le16 and le32 append the header
 * fields in the little-endian order the format requires, so the order of the calls is the layout
 * of the archive.
 */
#include "loopback/Compression.h"

#include <zlib.h>

#include <stdexcept>

namespace zorla::loopback {

namespace {

// windowBits: 15 + 16 gzip, 15 zlib, -15 raw deflate.
QByteArray deflated(const QByteArray& bytes, int windowBits)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives the worst-case size for these settings, so one deflate call with Z_FINISH
    // can end the stream; the buffer is cut to total_out afterwards.
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

void le16(QByteArray& out, unsigned v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void le32(QByteArray& out, unsigned long v)
{
    le16(out, unsigned(v & 0xffff));
    le16(out, unsigned((v >> 16) & 0xffff));
}

}  // namespace

QByteArray gzipped(const QByteArray& bytes) { return deflated(bytes, 15 + 16); }

QByteArray zlibbed(const QByteArray& bytes) { return deflated(bytes, 15); }

QByteArray zipped(const QByteArray& entryName, const QByteArray& bytes)
{
    const QByteArray data = deflated(bytes, -15);
    // The zip checksum covers the uncompressed bytes, and it is needed up front because the local
    // header precedes the data.
    const unsigned long crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
    QByteArray zip;
    // Local file header, then the data.
    le32(zip, 0x04034b50);
    le16(zip, 20);  // version needed
    le16(zip, 0);   // flags
    le16(zip, 8);   // deflate
    le16(zip, 0);   // time
    le16(zip, 0x21);  // date: 1980-01-01
    le32(zip, crc);
    le32(zip, (unsigned long)data.size());
    le32(zip, (unsigned long)bytes.size());
    le16(zip, unsigned(entryName.size()));
    le16(zip, 0);
    zip += entryName + data;
    // Central directory with its one entry, then its end.
    const qsizetype central = zip.size();
    le32(zip, 0x02014b50);
    le16(zip, 20);  // made by
    le16(zip, 20);
    le16(zip, 0);
    le16(zip, 8);
    le16(zip, 0);
    le16(zip, 0x21);
    le32(zip, crc);
    le32(zip, (unsigned long)data.size());
    le32(zip, (unsigned long)bytes.size());
    le16(zip, unsigned(entryName.size()));
    le16(zip, 0);  // extra
    le16(zip, 0);  // comment
    le16(zip, 0);  // disk
    le16(zip, 0);  // internal attributes
    le32(zip, 0);  // external attributes
    le32(zip, 0);  // offset of the local header
    zip += entryName;
    // Taken before the end record is appended. With a 5-byte name and 20 compressed bytes, central
    // is 30 + 5 + 20 = 55 and centralSize is 46 + 5 = 51.
    const qsizetype centralSize = zip.size() - central;
    le32(zip, 0x06054b50);
    le16(zip, 0);
    le16(zip, 0);
    le16(zip, 1);
    le16(zip, 1);
    le32(zip, (unsigned long)centralSize);
    le32(zip, (unsigned long)central);
    le16(zip, 0);
    return zip;
}

}  // namespace zorla::loopback
