/*
 * Opens a named file, checks on the descriptor what it got, and reads it under a size limit that
 * depends on the file's kind. The table kRegras gives each kind its words and its limit; the
 * constructor of FileForReading opens and checks, and readFrom then reads through the open
 * descriptor without looking at the name again. The limit is applied twice, to the size found at
 * the opening and to the bytes that in fact arrive, since a file can grow in between. Refusals end
 * in recusa, which builds the message and throws, so code after a call to it does not run.
 */
#include "platform/files/ReadFile.h"

#include "platform/PlatformText.h"
#include "platform/files/FailureReason.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorla::files {

namespace {

constexpr qint64 MiB = qint64(1) << 20;

struct Regra {
    Kind kind;
    PlatformMsg texto;
    qint64 maximo;
};

// One row per kind, in the order of Kind.
constexpr Regra kRegras[] = {
    {Kind::File, PlatformMsg::FileKindFile, 1024 * MiB},
    {Kind::ReturnFile, PlatformMsg::FileKindReturn, 64 * MiB},
    {Kind::Certificate, PlatformMsg::FileKindCertificate, 1 * MiB},
    {Kind::PrivateKey, PlatformMsg::FileKindPrivateKey, 1 * MiB},
    {Kind::Pfx, PlatformMsg::FileKindPfx, 1 * MiB},
    {Kind::CaCertificates, PlatformMsg::FileKindCaCertificates, 16 * MiB},
    {Kind::Spreadsheet, PlatformMsg::FileKindSpreadsheet, 64 * MiB},
    {Kind::SpreadsheetText, PlatformMsg::FileKindSpreadsheetText, 256 * MiB},
    {Kind::Settings, PlatformMsg::FileKindSettings, 1 * MiB},
    {Kind::Translations, PlatformMsg::FileKindTranslations, 16 * MiB},
    {Kind::Image, PlatformMsg::FileKindImage, 16 * MiB},
};

// Runs at compile time: regra indexes the table by the number of the kind, so a row out of place
// would give a file another kind's limit and words without any sign of it.
constexpr bool emOrdem()
{
    for (size_t i = 0; i < std::size(kRegras); ++i)
        if (size_t(kRegras[i].kind) != i)
            return false;
    return true;
}
static_assert(emOrdem(), "rows in the order of Kind");

const Regra& regra(Kind kind)
{
    return kRegras[size_t(kind)];
}

// What a path that is no regular file is; empty for a regular file.
QString tipo(mode_t modo)
{
    if (S_ISREG(modo))
        return {};
    if (S_ISDIR(modo))
        return platformText(PlatformMsg::FileTypeFolder);
    if (S_ISFIFO(modo))
        return platformText(PlatformMsg::FileTypeFifo);
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return platformText(PlatformMsg::FileTypeDevice);
    if (S_ISSOCK(modo))
        return platformText(PlatformMsg::FileTypeSocket);
    return platformText(PlatformMsg::FileTypeOther);
}

// The three texts go into one arg() call, which fills the places in a single pass: a path holding
// "%1" or "%3" stays as it is.
[[noreturn]] void recusa(ReadError::Why why, PlatformMsg modelo, Kind kind, const QString& path, const QString& motivo)
{
    throw ReadError(why, platformText(modelo).arg(kindText(kind), path, motivo), motivo);
}

[[noreturn]] void recusaAbertura(int erro, Kind kind, const QString& path)
{
    // A socket cannot be opened at all (ENXIO): what is at the name says why.
    struct stat info;
    // This second look goes by the name and follows links, but it only chooses the words: the
    // opening has already failed. A regular file here falls through to the reasons below.
    if ((erro == ENXIO || erro == EOPNOTSUPP) && ::stat(QFile::encodeName(path).constData(), &info) == 0
        && !tipo(info.st_mode).isEmpty())
        recusa(ReadError::Why::NotRegular, PlatformMsg::FileCannotReadKind, kind, path,
               platformText(PlatformMsg::FileReasonNotRegular).arg(tipo(info.st_mode)));
    const ReadError::Why why = erro == ENOENT || erro == ENOTDIR ? ReadError::Why::NotFound
                               : erro == EACCES || erro == EPERM   ? ReadError::Why::NotAllowed
                                                                   : ReadError::Why::CannotOpen;
    recusa(why, PlatformMsg::FileCannotOpenKind, kind, path, readFailureReason(erro));
}

// Throws away a buffer that may hold a secret.
void apaga(QByteArray& bytes)
{
    // data() on a shared buffer would make a copy and wipe that copy, so only a buffer with no
    // other holder is wiped. explicit_bzero is used because a plain memset before the release may
    // be optimized away.
    if (!bytes.isEmpty() && bytes.isDetached())
        ::explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes = QByteArray();
}

}  // namespace

qint64 maxSize(Kind kind)
{
    return regra(kind).maximo;
}

QString kindText(Kind kind)
{
    return platformText(regra(kind).texto);
}

QString sizeText(qint64 bytes)
{
    // In the order of platformLanguage(), which counts from 1. A megabyte here is 1,048,576 bytes:
    // 1,572,864 bytes read as "1,5 MB (1.572.864 bytes)" in Portuguese.
    static const char* const kLocais[] = {"pt_BR", "es_ES", "en_US"};
    const QLocale local(QString::fromLatin1(kLocais[platformLanguage() - 1]));
    return QStringLiteral("%1 MB (%2 bytes)")
        .arg(local.toString(double(bytes) / double(MiB), 'f', 1), local.toString(bytes));
}

FileForReading::FileForReading(const QString& path, Kind kind) : path_(path), kind_(kind)
{
    const QByteArray nome = QFile::encodeName(path);
    // An empty path is reported as a file not found, without asking the system.
    if (path.isEmpty())
        recusaAbertura(ENOENT, kind, path);
    do
        descriptor_ = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (descriptor_ < 0 && errno == EINTR);
    if (descriptor_ < 0)
        recusaAbertura(errno, kind, path);
    struct stat info;
    if (::fstat(descriptor_, &info) != 0) {
        // Kept before close(), which may change errno. The descriptor is closed by hand in each
        // refusal from here on: a constructor that throws does not run the destructor.
        const int erro = errno;
        ::close(descriptor_);
        recusa(ReadError::Why::ReadFailed, PlatformMsg::FileCannotReadKind, kind, path, readFailureReason(erro));
    }
    if (const QString outro = tipo(info.st_mode); !outro.isEmpty()) {
        ::close(descriptor_);
        recusa(ReadError::Why::NotRegular, PlatformMsg::FileCannotReadKind, kind, path,
               platformText(PlatformMsg::FileReasonNotRegular).arg(outro));
    }
    size_ = qint64(info.st_size);
    if (size_ > maxSize(kind)) {
        ::close(descriptor_);
        recusa(ReadError::Why::TooLarge, PlatformMsg::FileCannotReadKind, kind, path,
               platformText(PlatformMsg::FileReasonTooLarge).arg(sizeText(size_), sizeText(maxSize(kind))));
    }
}

FileForReading::~FileForReading()
{
    ::close(descriptor_);
}

QByteArray FileForReading::readFrom(qint64 offset) const
{
    const qint64 maximo = maxSize(kind_);
    // One byte past the limit tells a file that grew past it; no buffer is ever larger.
    const qint64 teto = std::max<qint64>(1, maximo - offset + 1);
    // One byte more than the expected rest lets an unchanged file be read without growing the
    // buffer: for 10,000 bytes it holds 10,001, the first read brings 10,000 and the next finds
    // the end. The lower bound also covers an offset beyond the size, where the difference is
    // negative.
    QByteArray bytes(qsizetype(std::clamp<qint64>(size_ - offset + 1, std::min<qint64>(teto, 4096), teto)),
                     Qt::Uninitialized);
    qint64 lidos = 0;
    for (;;) {
        if (lidos == bytes.size()) {
            if (lidos >= teto)
                break;
            // Copied by hand instead of resized, because a resize may move the bytes and release
            // the old block unwiped. The size doubles up to teto and starts at 1 or more, so each
            // round makes room.
            QByteArray maior(qsizetype(std::min(teto, 2 * lidos)), Qt::Uninitialized);
            std::memcpy(maior.data(), bytes.constData(), size_t(lidos));
            apaga(bytes);
            bytes = std::move(maior);
        }
        // pread takes its own offset and leaves the descriptor's position alone, so readings may
        // be repeated or start anywhere. A short read just goes round again.
        const ssize_t n = ::pread(descriptor_, bytes.data() + lidos, size_t(bytes.size() - lidos), off_t(offset + lidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int erro = errno;
            apaga(bytes);
            recusa(ReadError::Why::ReadFailed, PlatformMsg::FileCannotReadKind, kind_, path_, readFailureReason(erro));
        }
        if (n == 0)
            break;
        lidos += n;
    }
    // For a limit of 1,048,576 read from offset 0, the buffer may reach 1,048,577 bytes; that last
    // byte arriving is what proves the file too large.
    if (offset + lidos > maximo) {
        apaga(bytes);
        recusa(ReadError::Why::TooLarge, PlatformMsg::FileCannotReadKind, kind_, path_,
               platformText(PlatformMsg::FileReasonGrew).arg(sizeText(maximo)));
    }
    bytes.resize(qsizetype(lidos));
    return bytes;
}

QByteArray readFile(const QString& path, Kind kind)
{
    return FileForReading(path, kind).readAll();
}

}  // namespace zorla::files
