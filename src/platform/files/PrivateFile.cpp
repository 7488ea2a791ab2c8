#include "platform/files/PrivateFile.h"

#include "platform/PlatformText.h"
#include "platform/files/FailureReason.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorla::files {

namespace {

QString razao(int erro)
{
    return failureReason(erro);
}

int criarNovo(const QString& nome)
{
    const int fd = ::open(QFile::encodeName(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::fchmod(fd, 0600);  // whatever the umask left
    return fd;
}

// The existing file at the name, when it is a regular file of this user's with no other name: never through a
// link, never a FIFO or device (opened without waiting, then checked), never a file a hard link gives a second
// name (whose other name would receive what is written). It is made private (0600) before anything is written.
// -1 with errno set otherwise: EPERM for a file that is not the user's own regular file, EMLINK for one with
// another name.
int abrirProprio(const QString& nome, bool acrescentar)
{
    const int fd = ::open(QFile::encodeName(nome).constData(),
                          O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (acrescentar ? O_APPEND : 0));
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO)  // a link; a FIFO without reader
            errno = EPERM;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    if (st.st_nlink > 1 || ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        const int e = st.st_nlink > 1 ? EMLINK : errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!acrescentar && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// "name-N.ext" for N from 1 to 99, then "name-" and six random letters and digits.
QString comSufixo(const QString& path, int tentativa)
{
    const QFileInfo info(path);
    const QString pasta = path.left(path.size() - info.fileName().size());
    const QString sufixo = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString marca;
    if (tentativa < 100) {
        marca = QString::number(tentativa);
    } else {
        static const char kLetras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int i = 0; i < 6; ++i)
            marca += QLatin1Char(kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras) - 1)]);
    }
    return pasta + info.completeBaseName() + u'-' + marca + sufixo;
}

}  // namespace

QString openForWriting(QFile& file, const QString& path, IfExists ifExists, QString* error)
{
    const auto falha = [&](const QString& motivo) {
        if (error)
            *error = motivo;
        return QString();
    };
    QString nome = path;
    int fd = -1;
    // A name removed between the two opens is tried again; a suffix, up to 99 numbered and 100 random.
    for (int tentativa = 1; fd < 0 && tentativa < 200; ++tentativa) {
        fd = criarNovo(nome);
        if (fd >= 0 || errno != EEXIST)
            break;
        if (ifExists == IfExists::Suffix) {
            nome = comSufixo(path, tentativa);
            continue;
        }
        fd = abrirProprio(nome, ifExists == IfExists::AppendOwn);
        if (fd < 0 && errno != ENOENT)
            break;
    }
    if (fd < 0) {
        const int e = errno;
        return falha(e == EPERM    ? platformText(PlatformMsg::FileNotOwnRegular)
                     : e == EMLINK ? platformText(PlatformMsg::FileHasOtherNames)
                                   : razao(e));
    }
    file.setFileName(nome);
    if (!file.open(fd, ifExists == IfExists::AppendOwn ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return falha(file.errorString());
    }
    return nome;
}

bool writeAll(int descriptor, const char* data, qint64 size, int& error)
{
    qint64 escritos = 0;
    while (escritos < size) {
        const ssize_t n = ::write(descriptor, data + escritos, size_t(size - escritos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        escritos += n;
    }
    return true;
}

DescriptorWriter::DescriptorWriter(int descriptor) : descriptor_(descriptor)
{
    QIODevice::open(QIODevice::WriteOnly);
}

DescriptorWriter::~DescriptorWriter()
{
    DescriptorWriter::close();
}

qint64 DescriptorWriter::writeData(const char* data, qint64 size)
{
    if (error_ != 0)
        return -1;
    buffer_.append(data, qsizetype(size));
    if (buffer_.size() >= 64 * 1024 && !flushBuffer())
        return -1;
    return size;
}

bool DescriptorWriter::flushBuffer()
{
    if (error_ == 0 && !writeAll(descriptor_, buffer_.constData(), buffer_.size(), error_))
        setErrorString(reason());
    buffer_.clear();
    return error_ == 0;
}

void DescriptorWriter::close()
{
    if (isOpen())
        flushBuffer();
    QIODevice::close();
}

bool replaceWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto falha = [&](const QString& motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    QFile novo;
    const QString temporario = openForWriting(novo, path + QStringLiteral(".tmp"), IfExists::Suffix, error);
    if (temporario.isEmpty())
        return false;
    const auto desfazer = [&](const QString& motivo) {
        novo.close();
        ::unlink(QFile::encodeName(temporario).constData());
        return falha(motivo);
    };
    // Through the descriptor, so that a write cut short (a full disk, a size limit) tells why.
    int erro = 0;
    if (!writeAll(novo.handle(), bytes.constData(), bytes.size(), erro))
        return desfazer(razao(erro));
    if (::fsync(novo.handle()) != 0)
        return desfazer(razao(errno));
    // A write cut short (a full disk, a size limit) may not report itself: what reached the disk is measured.
    struct stat gravado;
    if (::fstat(novo.handle(), &gravado) != 0)
        return desfazer(razao(errno));
    if (gravado.st_size != bytes.size())
        return desfazer(razao(EIO));
    novo.close();
    if (novo.error() != QFileDevice::NoError)
        return desfazer(novo.errorString());
    // What is at the name now: nothing, or the user's own regular file. rename() replaces the name itself and
    // never goes through a link that appears there meanwhile; in a folder with the sticky bit it cannot
    // replace another account's name.
    struct stat st;
    const QByteArray nome = QFile::encodeName(path);
    if (::lstat(nome.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            return desfazer(platformText(PlatformMsg::FileNotOwnRegular));
    } else if (errno != ENOENT) {
        return desfazer(razao(errno));
    }
    if (::rename(QFile::encodeName(temporario).constData(), nome.constData()) != 0)
        return desfazer(razao(errno));
    return true;
}

}  // namespace zorla::files
