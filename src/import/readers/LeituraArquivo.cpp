#include "import/readers/LeituraArquivo.h"

#include "platform/Error.h"
#include "platform/PlatformText.h"
#include "platform/files/FailureReason.h"
#include "platform/files/ReadFile.h"
#include "platform/format/DateFormat.h"
#include "platform/format/Text.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorla {

// ---- The file's text ----

QStringList SeparaLinhas(const QString& texto)
{
    QStringList linhas;
    const qsizetype n = texto.size();
    const QChar* d = texto.constData();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        linhas.append(texto.mid(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < n)
        linhas.append(texto.mid(inicio));
    return linhas;
}

namespace {

// Calls `linha(inicio, fim)` for each line of the bytes [de, ate) as SeparaLinhas finds them in their text. The next
// CR and the next LF are each found by memchr, again only once passed: several times as fast as a test of every
// byte, and these stretches are gone through twice (the lines counted, then made).
template <typename Linha>
void PercorreLinhasBytes(const char* d, qsizetype de, qsizetype ate, Linha&& linha)
{
    const auto proximo = [d, ate](char c, qsizetype desde) {
        const void* p = desde < ate ? std::memchr(d + desde, c, size_t(ate - desde)) : nullptr;
        return p ? qsizetype(static_cast<const char*>(p) - d) : ate;
    };
    qsizetype inicio = de;
    qsizetype cr = proximo('\r', de), lf = proximo('\n', de);
    for (qsizetype i = std::min(cr, lf); i < ate; i = std::min(cr, lf)) {
        linha(inicio, i);
        // A CR and the LF right after it end one line.
        inicio = i == cr && i + 1 < ate && d[i + 1] == '\n' ? i + 2 : i + 1;
        if (cr < inicio)
            cr = proximo('\r', inicio);
        if (lf < inicio)
            lf = proximo('\n', inicio);
    }
    if (inicio < ate)
        linha(inicio, ate);
}

// Whether the bytes [de, ate) are plain ASCII (eight at a time).
bool Ascii(const char* d, qsizetype de, qsizetype ate)
{
    std::uint64_t alto = 0;
    qsizetype i = de;
    for (; i + 8 <= ate; i += 8) {
        std::uint64_t oito;
        std::memcpy(&oito, d + i, sizeof oito);
        alto |= oito;
    }
    for (; i < ate; ++i)
        alto |= static_cast<unsigned char>(d[i]);
    return !(alto & 0x8080808080808080ull);
}

// Runs `parte(p)` for p in [0, partes) on threads of their own (the first on the caller's); false when a thread
// could not be started (nothing is then left running). What a part throws (memory that cannot be had for its
// lines) is thrown here once every thread has ended, as the same work done on the caller's thread would throw
// it: an exception leaving a thread would end the host's whole process.
template <typename Parte>
bool EmParalelo(size_t partes, Parte&& parte)
{
    std::vector<std::exception_ptr> falhas(partes);
    const auto protegida = [&](size_t p) {
        try {
            parte(p);
        } catch (...) {
            falhas[p] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    bool iniciadas = true;
    try {
        for (size_t p = 1; p < partes; ++p)
            threads.emplace_back(protegida, p);
    } catch (...) {
        iniciadas = false;
    }
    if (iniciadas)
        protegida(size_t(0));
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& falha : falhas)
        if (falha)
            std::rethrow_exception(falha);
    return iniciadas;
}

}  // namespace

bool BytesAscii(QByteArrayView bytes)
{
    return Ascii(bytes.data(), 0, bytes.size());
}

namespace {

// The first `tamanho` bytes of the file into d: a large file in parts, each into its place by a thread of its own
// (the pages of a buffer of tens of megabytes are the client's first touch of that memory, and the system
// provides them several at a time that way). False when a part came short (the file cut meanwhile) or failed.
bool LeEmPartes(int descritor, char* d, qsizetype tamanho)
{
    const qsizetype partes = qsizetype(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    const qsizetype porParte = ((tamanho + partes - 1) / partes + 4095) / 4096 * 4096;
    std::atomic<bool> inteiro{true};
    const bool lido = EmParalelo(size_t(partes), [&](size_t p) {
        const qsizetype de = std::min(tamanho, qsizetype(p) * porParte);
        const qsizetype ate = std::min(tamanho, de + porParte);
        for (qsizetype i = de; i < ate && inteiro;) {
            const ssize_t n = ::pread(descritor, d + i, size_t(ate - i), off_t(i));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                inteiro = false;
                return;
            }
            i += n;
        }
    });
    return lido && inteiro;
}

// Files this large are read in parts; smaller ones, or larger than a buffer should be, in one go.
bool EmPartes(qint64 tamanho)
{
    return tamanho > (qint64(1) << 20) && tamanho < (qint64(1) << 30);
}

}  // namespace

QByteArray BytesDoArquivo(const QString& caminho)
{
    const files::FileForReading arquivo(caminho, files::Kind::File);
    // A part that comes short or fails reads the whole file again in one go, where the file's error, if any, is
    // the one shown.
    if (EmPartes(arquivo.size())) {
        QByteArray bytes(qsizetype(arquivo.size()), Qt::Uninitialized);
        // Whatever was added to the file after its size was taken follows, as a reading to its end finds it.
        if (LeEmPartes(arquivo.descriptor(), bytes.data(), bytes.size())) {
            bytes += arquivo.readFrom(bytes.size());
            return bytes;
        }
    }
    return arquivo.readAll();
}

namespace {
std::atomic<int> divisoes{0};  // the ProcessadoresDivididos alive
}

unsigned LinhasExecucaoLeitura()
{
    const unsigned todos = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return divisoes.load(std::memory_order_relaxed) > 0 ? std::max(1u, todos / 2) : todos;
}

ProcessadoresDivididos::ProcessadoresDivididos()
{
    divisoes.fetch_add(1, std::memory_order_relaxed);
}

ProcessadoresDivididos::~ProcessadoresDivididos()
{
    divisoes.fetch_sub(1, std::memory_order_relaxed);
}

namespace {

// What a path that is not a regular file is, for the clerk; empty for a regular file.
QString TipoNaoArquivo(mode_t modo)
{
    if (S_ISREG(modo))
        return {};
    if (S_ISDIR(modo))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(modo))
        return QStringLiteral("um pipe nomeado (FIFO)");
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return QStringLiteral("um dispositivo");
    if (S_ISSOCK(modo))
        return QStringLiteral("um socket");
    return QStringLiteral("um objeto especial do sistema");
}

QString TextoNaoArquivo(const QString& caminho, const QString& tipo)
{
    return QStringLiteral("O caminho \"%1\" não é um arquivo, e sim %2: não pode ser importado. Por favor verifique.")
        .arg(caminho, tipo);
}

QString TextoGrandeDemais(qint64 tamanho, qint64 maximo)
{
    return QStringLiteral("O arquivo tem %1, acima do limite de %2 para um arquivo de fornecedor: nada foi lido. "
                          "Por favor verifique se é o arquivo certo.")
        .arg(TextoTamanho(tamanho), TextoTamanho(maximo));
}

}  // namespace

QString TextoTamanho(qint64 bytes)
{
    // In the largest unit the size reaches, so that a small one does not read "0,0 MB".
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    static const struct {
        qint64 unidade;
        const char* nome;
    } unidades[] = {{qint64(1) << 30, "GB"}, {qint64(1) << 20, "MB"}, {qint64(1) << 10, "KB"}};
    for (const auto& u : unidades)
        if (bytes >= u.unidade)
            return QStringLiteral("%1 %2 (%3 bytes)")
                .arg(brasil.toString(double(bytes) / double(u.unidade), 'f', 1), QLatin1String(u.nome),
                     brasil.toString(bytes));
    return QStringLiteral("%1 bytes").arg(brasil.toString(bytes));
}

QString RecusaDoCaminho(const QString& caminho, qint64 maximo, const QString& naoEncontrado)
{
    struct stat info;
    if (caminho.isEmpty() || ::stat(QFile::encodeName(caminho).constData(), &info) != 0)
        return naoEncontrado;
    if (const QString tipo = TipoNaoArquivo(info.st_mode); !tipo.isEmpty())
        return TextoNaoArquivo(caminho, tipo);
    if (qint64(info.st_size) > maximo)
        return TextoGrandeDemais(qint64(info.st_size), maximo);
    return {};
}

ArquivoAberto::ArquivoAberto(const QString& caminho, qint64 maximo) : caminho_(caminho), maximo_(maximo)
{
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; a regular file ignores it.
    do
        descritor_ = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (descritor_ < 0 && errno == EINTR);
    if (descritor_ < 0)
        throw Error(platformText(PlatformMsg::CannotOpenFile).arg(caminho, files::readFailureReason(errno)));
    struct stat info;
    if (::fstat(descritor_, &info) != 0) {
        const int erro = errno;
        ::close(descritor_);
        throw Error(platformText(PlatformMsg::CannotOpenFile).arg(caminho, files::readFailureReason(erro)));
    }
    if (const QString tipo = TipoNaoArquivo(info.st_mode); !tipo.isEmpty()) {
        ::close(descritor_);
        throw Error(TextoNaoArquivo(caminho, tipo));
    }
    tamanho_ = qint64(info.st_size);
    if (tamanho_ > maximo) {
        ::close(descritor_);
        throw Error(TextoGrandeDemais(tamanho_, maximo));
    }
}

ArquivoAberto::~ArquivoAberto()
{
    ::close(descritor_);
}

QByteArray ArquivoAberto::le(qint64 posicao, qsizetype quantos) const
{
    QByteArray bloco(quantos, Qt::Uninitialized);
    qsizetype lidos = 0;
    while (lidos < quantos) {
        const ssize_t n = ::pread(descritor_, bloco.data() + lidos, size_t(quantos - lidos), off_t(posicao + lidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error(platformText(PlatformMsg::CannotOpenFile).arg(caminho_, files::readFailureReason(errno)));
        if (n == 0)
            break;
        lidos += n;
    }
    bloco.truncate(lidos);
    lidos_.fetch_add(lidos, std::memory_order_relaxed);
    if (posicao + lidos > maximo_) {
        // Grown past the limit since the opening checked its size (a file still being written).
        struct stat info;
        const qint64 atual = ::fstat(descritor_, &info) == 0 ? std::max(qint64(info.st_size), posicao + lidos) : posicao + lidos;
        throw Error(QStringLiteral("O arquivo cresceu durante a leitura para %1, acima do limite de %2 para um arquivo de "
                                   "fornecedor: nada foi gravado. Por favor verifique se é o arquivo certo.")
                        .arg(TextoTamanho(atual), TextoTamanho(maximo_)));
    }
    return bloco;
}

QByteArray ArquivoAberto::bytes() const
{
    // As BytesDoArquivo: in parts when large, bytes added since the opening after them; again in one go when a
    // part came short.
    if (EmPartes(tamanho_)) {
        QByteArray bytes(qsizetype(tamanho_), Qt::Uninitialized);
        if (LeEmPartes(descritor_, bytes.data(), bytes.size())) {
            lidos_.fetch_add(bytes.size(), std::memory_order_relaxed);
            for (QByteArray resto = le(bytes.size(), 1 << 16); !resto.isEmpty(); resto = le(bytes.size(), 1 << 16))
                bytes += resto;
            return bytes;
        }
    }
    QByteArray bytes;
    for (QByteArray bloco = le(0, 1 << 20); !bloco.isEmpty(); bloco = le(bytes.size(), 1 << 20))
        bytes += bloco;
    return bytes;
}

std::optional<qsizetype> LinhaForaDoUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || BytesAscii(bytes))
        return std::nullopt;
    const bool marca = bytes.startsWith("\xEF\xBB\xBF");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype linha = 0;
    std::optional<qsizetype> primeira;  // the line of the first byte that is not UTF-8
    bool varios = marca;                // a sequence of several bytes that is UTF-8 (or the mark that says so)
    for (qsizetype i = marca ? 3 : 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (b == '\n' || (b == '\r' && (i + 1 >= n || p[i + 1] != '\n')))
                ++linha;
            ++i;
            continue;
        }
        if (const int sequencia = fmt::utf8Sequence(p + i, p + n); sequencia > 0) {
            varios = true;
            i += sequencia;
        } else {
            if (!primeira)
                primeira = linha;
            ++i;
        }
        if (primeira && varios)
            return primeira;
    }
    return std::nullopt;
}

QString TextoForaDoUtf8(qsizetype linha)
{
    return QStringLiteral("O arquivo mistura duas codificações de texto (UTF-8 e Windows-1252): os bytes da linha %1 "
                          "não são UTF-8, e as letras acentuadas seriam gravadas trocadas. Nada foi gravado. Salve o "
                          "arquivo inteiro em UTF-8 e importe-o novamente.")
        .arg(linha);
}

QStringList LinhasDoArquivo(const QByteArray& bytes)
{
    // A large file is cut into stretches just after a line feed (so that no CR LF pair and no line is cut); each
    // is checked and its lines measured on a thread of its own, then its lines made and written by that thread
    // again: the strings' memory is touched for the first time on the threads, side by side.
    constexpr qsizetype kParte = qsizetype(1) << 20;
    const qsizetype n = bytes.size();
    const char* d = bytes.constData();
    const qsizetype linhasExecucao = qsizetype(LinhasExecucaoLeitura());
    const qsizetype partes = std::clamp<qsizetype>(n / kParte, 1, linhasExecucao);
    std::vector<qsizetype> cortes{0};
    for (qsizetype p = 1; p < partes; ++p) {
        const qsizetype de = std::max(cortes.back(), n / partes * p);
        const void* lf = de < n ? std::memchr(d + de, '\n', size_t(n - de)) : nullptr;
        if (!lf)
            break;
        const qsizetype corte = static_cast<const char*>(lf) - d + 1;
        if (corte < n)
            cortes.push_back(corte);
    }
    cortes.push_back(n);
    const size_t trechos = cortes.size() - 1;

    std::vector<qsizetype> contagens(trechos, 0);
    std::atomic<bool> ascii{true};
    const bool medidas = EmParalelo(trechos, [&](size_t p) {
        if (!Ascii(d, cortes[p], cortes[p + 1])) {
            ascii = false;
            return;
        }
        PercorreLinhasBytes(d, cortes[p], cortes[p + 1], [&](qsizetype, qsizetype) { ++contagens[p]; });
    });
    if (!medidas || !ascii)
        return SeparaLinhas(fmt::decodeText(bytes));
    std::vector<qsizetype> inicios(trechos, 0);
    for (size_t p = 1; p < trechos; ++p)
        inicios[p] = inicios[p - 1] + contagens[p - 1];
    // Null strings, one per line, each replaced by its thread.
    QStringList linhas(inicios.back() + contagens.back());
    QString* destino = linhas.data();
    const bool feitas = EmParalelo(trechos, [&](size_t p) {
        QString* l = destino + inicios[p];
        PercorreLinhasBytes(d, cortes[p], cortes[p + 1], [&](qsizetype inicio, qsizetype fim) {
            QString& linha = *l++;
            if (fim == inicio) {
                linha = QString::fromLatin1("", 0);
                return;
            }
            linha = QString(fim - inicio, Qt::Uninitialized);
            char16_t* c = reinterpret_cast<char16_t*>(linha.data());
            for (qsizetype i = inicio; i < fim; ++i)
                *c++ = char16_t(static_cast<unsigned char>(d[i]));
        });
    });
    if (!feitas)
        return SeparaLinhas(fmt::decodeText(bytes));
    return linhas;
}

QByteArray JuntaLinhasCrLfUtf8(const QStringList& linhas)
{
    qsizetype total = 0;
    for (const QString& l : linhas)
        total += l.size() + 2;
    QByteArray texto;
    texto.reserve(total);  // exact for ASCII; grows for other characters
    for (const QString& l : linhas) {
        texto += l.toUtf8();
        texto += "\r\n";
    }
    return texto;
}

namespace {

// The lines of a text in UTF-8 as SeparaLinhas finds them (CR and LF are never part of a longer character
// there): `linha(inicio, fim)` for each, its break left out.
template <typename Linha>
void PercorreLinhasUtf8(QByteArrayView texto, Linha&& linha)
{
    PercorreLinhasBytes(texto.data(), 0, texto.size(), linha);
}

}  // namespace

qsizetype ContaLinhasUtf8(QByteArrayView texto)
{
    qsizetype linhas = 0;
    PercorreLinhasUtf8(texto, [&](qsizetype, qsizetype) { ++linhas; });
    return linhas;
}

QByteArray JuntaLinhasCrLfUtf8(QByteArrayView texto)
{
    // A line grows by one byte where LF or CR alone ends it, by two where nothing does: the room for the most, each
    // line copied into its place (a file of a million short lines is not two million appends), the rest cut off.
    QByteArray junto(texto.size() + ContaLinhasUtf8(texto) + 1, Qt::Uninitialized);
    char* escrito = junto.data();
    PercorreLinhasUtf8(texto, [&](qsizetype inicio, qsizetype fim) {
        std::memcpy(escrito, texto.data() + inicio, size_t(fim - inicio));
        escrito += fim - inicio;
        *escrito++ = '\r';
        *escrito++ = '\n';
    });
    junto.truncate(escrito - junto.constData());
    return junto;
}

void TerminaLinhasCrLfUtf8(QByteArray& texto)
{
    const qsizetype n = texto.size();
    const char* origem = texto.constData();
    qsizetype acrescimo = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (origem[i] == '\r' && i + 1 < n && origem[i + 1] == '\n')
            ++i;
        else if (origem[i] == '\r' || origem[i] == '\n')
            ++acrescimo;
    }
    const bool aberta = n > 0 && origem[n - 1] != '\n' && origem[n - 1] != '\r';
    if (aberta)
        acrescimo += 2;
    if (acrescimo == 0)
        return;
    texto.reserve(n + acrescimo);
    texto.resize(n + acrescimo);
    char* d = texto.data();
    qsizetype de = n, para = n + acrescimo;
    const auto quebra = [&] {
        d[--para] = '\n';
        d[--para] = '\r';
    };
    if (aberta)
        quebra();
    while (de > 0) {
        const char c = d[--de];
        if (c == '\n') {
            if (de > 0 && d[de - 1] == '\r')
                --de;
            quebra();
        } else if (c == '\r') {
            quebra();
        } else {
            d[--para] = c;
        }
    }
}

QString JuntaLinhasCrLf(const QStringList& linhas)
{
    qsizetype total = 0;
    for (const QString& l : linhas)
        total += l.size() + 2;
    QString texto;
    texto.reserve(total);
    for (const QString& l : linhas) {
        texto += l;
        texto += QLatin1String("\r\n");
    }
    return texto;
}

QString NomeArquivo(const QString& caminho)
{
    const qsizetype barra = caminho.lastIndexOf(u'/');
    return barra < 0 ? caminho : caminho.mid(barra + 1);
}

QString ExtensaoArquivo(const QString& caminho)
{
    const QString nome = NomeArquivo(caminho);
    const qsizetype ponto = nome.lastIndexOf(u'.');
    return ponto < 0 ? QString() : fmt::upperAscii(nome.mid(ponto));
}

bool LinhaAlemDoMaximo(QStringView linha)
{
    return linha.size() > kMaximoCaracteresLinha && LinhaFixa(linha).comprimento() > kMaximoCaracteresLinha;
}

QString TextoLinhaLonga()
{
    return QStringLiteral("A linha tem mais de %1 caracteres, muito além de qualquer linha deste layout: o arquivo não "
                          "foi lido além dela. Por favor verifique se é o arquivo certo.")
        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qint64(kMaximoCaracteresLinha)));
}

// ---- A line read by position ----

LinhaFixa::LinhaFixa(QStringView texto) : texto_(texto)
{
    comprimento_ = int(texto.size());
    // Nearly every line holds no surrogate at all: found by a plain pass over the code units, with no
    // branch per unit, before the pairs are counted.
    const char16_t* d = texto.utf16();
    const qsizetype n = texto.size();
    char16_t algum = 0;
    for (qsizetype i = 0; i < n; ++i)
        algum |= char16_t((d[i] & 0xF800u) == 0xD800u);
    if (!algum)
        return;
    int pares = 0;
    for (qsizetype i = 0; i + 1 < texto.size(); ++i)
        if (texto[i].isHighSurrogate() && texto[i + 1].isLowSurrogate()) {
            ++pares;
            ++i;
        }
    pares_ = pares > 0;
    comprimento_ = int(texto.size()) - pares;
}

QStringView LinhaFixa::trecho(int posicao, int largura) const
{
    if (posicao < 1 || largura <= 0 || posicao > comprimento_)
        return {};
    if (!pares_) {
        const qsizetype inicio = posicao - 1;
        return texto_.mid(inicio, std::min<qsizetype>(largura, texto_.size() - inicio));
    }
    // Walk to the position's code unit, a pair taking two.
    const auto avanca = [this](qsizetype i, int caracteres) {
        while (caracteres > 0 && i < texto_.size()) {
            if (texto_[i].isHighSurrogate() && i + 1 < texto_.size() && texto_[i + 1].isLowSurrogate())
                i += 2;
            else
                ++i;
            --caracteres;
        }
        return i;
    };
    const qsizetype inicio = avanca(0, posicao - 1);
    const qsizetype fim = avanca(inicio, largura);
    return texto_.mid(inicio, fim - inicio);
}

QStringView Apara(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= u' ')
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

bool CampoInformado(const LinhaFixa& linha, int posicao, int largura, QStringView zeros)
{
    const QStringView t = linha.trecho(posicao, largura);
    return !t.isEmpty() && t != zeros;
}

QString RemoveZerosEsquerda(const QString& texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u'0')
        ++i;
    return i == texto.size() ? texto : texto.mid(i);
}

// ---- Lookups ----

namespace {

template <typename Lista, typename Valor>
void anota(QHash<QString, bool>& vistos, const QString& chave, Lista& lista, const Valor& valor)
{
    // One lookup: the key is new exactly when inserting it grew the table.
    const qsizetype antes = vistos.size();
    vistos.insert(chave, true);
    if (vistos.size() != antes)
        lista.push_back(valor);
}

}  // namespace

bool ContemNulo(QStringView texto)
{
    return texto.contains(QChar(u'\0'));
}

Inconsistencia InconsistenciaNulo(int linha, const QString& posicao, const QString& conteudo)
{
    QString visivel = conteudo;
    visivel.replace(QChar(u'\0'), QStringLiteral("<NUL>"));
    return {linha, posicao, visivel,
            QStringLiteral("O campo contém o caractere nulo (NUL), que não pode ser gravado. Por favor verifique o arquivo.")};
}

QString TextoNfc(const QString& texto)
{
    for (const QChar c : texto)
        if (c.unicode() >= 0x80)
            return texto.normalized(QString::NormalizationForm_C);
    return texto;  // plain ASCII: composed as it stands
}

QString ChaveComparada(QStringView texto)
{
    qsizetype de = 0, ate = texto.size();
    while (de < ate && texto[de] == u' ')
        ++de;
    while (ate > de && texto[ate - 1] == u' ')
        --ate;
    return TextoNfc(texto.mid(de, ate - de).toString());
}

QString ChaveComparada(const QString& texto)
{
    // The usual key, plain ASCII without blanks at its ends, is its own: shared, not copied.
    const bool pontas = !texto.isEmpty() && (texto.front() == u' ' || texto.back() == u' ');
    if (!pontas && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return texto;
    return ChaveComparada(QStringView(texto));
}

namespace {

// Unicode's Default_Ignorable_Code_Point ranges (DerivedCoreProperties.txt): characters a text shows with no glyph
// of their own where it does not know them, each of them looking like nothing at all.
constexpr struct {
    char32_t de, ate;
} kIgnoraveis[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5}, {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// Why a character of a key cannot be told apart, given whether a character it could mark stands before it.
enum class Invisivel { Nao, Caractere, MarcaSemBase };

Invisivel TipoInvisivel(char32_t ponto, bool temBase)
{
    switch (QChar::category(ponto)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return ponto == U' ' ? Invisivel::Nao : Invisivel::Caractere;
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
        // No glyph that Unicode gives it: one font draws an empty box, another nothing, another a glyph of its
        // own; a noncharacter (U+FFFF) and a surrogate with no pair are among them.
        return Invisivel::Caractere;
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        if (!temBase)
            return Invisivel::MarcaSemBase;
        break;
    default:
        break;
    }
    if (ponto == 0x2800)  // the blank Braille pattern: a letter drawn with no dot
        return Invisivel::Caractere;
    for (const auto& r : kIgnoraveis)
        if (ponto >= r.de && ponto <= r.ate)
            return Invisivel::Caractere;
    return Invisivel::Nao;
}

// Each character of the text (a surrogate pair one): `cada(indice, largura, ponto, tipo)`, until it answers false.
template <typename Cada>
void PercorreInvisiveis(QStringView texto, Cada&& cada)
{
    bool temBase = false;
    for (qsizetype i = 0; i < texto.size();) {
        const char16_t c = texto[i].unicode();
        if (c > u' ' && c < 0x7F) {  // plain ASCII, the usual key: a base of its own
            temBase = true;
            if (!cada(i, qsizetype(1), char32_t(c), Invisivel::Nao))
                return;
            ++i;
            continue;
        }
        const bool par = texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate();
        const char32_t ponto = par ? QChar::surrogateToUcs4(texto[i], texto[i + 1]) : char32_t(c);
        const Invisivel tipo = TipoInvisivel(ponto, temBase);
        // A mark keeps the base it marks for the next one (stacked accents); a blank or a character nobody sees
        // is none.
        if (tipo != Invisivel::Nao || ponto == U' ')
            temBase = false;
        else if (!QChar::isMark(ponto))
            temBase = true;
        if (!cada(i, qsizetype(par ? 2 : 1), ponto, tipo))
            return;
        i += par ? 2 : 1;
    }
}

QString CodigoUnicode(char32_t c)
{
    return QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

}  // namespace

qsizetype CaracterInvisivel(QStringView texto)
{
    qsizetype achado = -1;
    PercorreInvisiveis(texto, [&](qsizetype i, qsizetype, char32_t, Invisivel tipo) {
        if (tipo == Invisivel::Nao)
            return true;
        achado = i;
        return false;
    });
    return achado;
}

Inconsistencia InconsistenciaInvisivel(int linha, const QString& posicao, const QString& conteudo)
{
    QString visivel;
    char32_t primeiro = 0;
    Invisivel tipoPrimeiro = Invisivel::Nao;
    PercorreInvisiveis(conteudo, [&](qsizetype i, qsizetype largura, char32_t ponto, Invisivel tipo) {
        if (tipo == Invisivel::Nao) {
            visivel += QStringView(conteudo).mid(i, largura);
        } else {
            if (tipoPrimeiro == Invisivel::Nao) {
                primeiro = ponto;
                tipoPrimeiro = tipo;
            }
            visivel += QStringLiteral("<U+%1>").arg(CodigoUnicode(ponto));
        }
        return true;
    });
    const QString erro =
        tipoPrimeiro == Invisivel::MarcaSemBase
            ? QStringLiteral("O campo contém um acento ou sinal (U+%1) sem a letra que ele marca e não pode ser "
                             "comparado nem gravado. Por favor verifique o arquivo.")
            : QStringLiteral("O campo contém um caractere que não se vê nem se digita (U+%1) e não pode ser comparado "
                             "nem gravado. Por favor verifique o arquivo.");
    return {linha, posicao, visivel, erro.arg(CodigoUnicode(primeiro))};
}

void ColetaChaves::Reserva(qsizetype linhas)
{
    vistasCaixas_.reserve(vistasCaixas_.size() + linhas);
    caixas.reserve(caixas.size() + linhas);
    linhasCaixas.reserve(linhasCaixas.size() + size_t(linhas));
}

std::optional<QString> ColetaChaves::caixaImportada(const QString& caixa, int linha)
{
    // A key holding NUL, or a character nobody sees, is answered "found": the reader writes its row, which the
    // engine turns into the refusal of that character.
    if (ContemNulo(caixa) || CaracterInvisivel(caixa) >= 0)
        return QString();
    const QString chave = ChaveComparada(caixa);
    // One look-up: the box is new exactly when taking its place grew the table.
    const qsizetype antes = vistasCaixas_.size();
    int& indice = vistasCaixas_[chave];
    if (vistasCaixas_.size() != antes) {
        indice = int(caixas.size());
        caixas.push_back(chave);
        linhasCaixas.push_back(linha);
    } else {
        repetidas.push_back({chave, linhasCaixas[size_t(indice)], linha});
    }
    return std::nullopt;
}

std::optional<double> ColetaChaves::produto(const QString& codigo)
{
    if (ContemNulo(codigo) || CaracterInvisivel(codigo) >= 0)
        return std::nullopt;
    const QString chave = ChaveComparada(codigo);
    anota(vistosCodigos_, chave, codigos, chave);
    return 0.0;
}

bool ColetaChaves::fornecedorIntegracao(const QString& cnpj)
{
    if (ContemNulo(cnpj) || CaracterInvisivel(cnpj) >= 0)
        return false;
    const QString chave = ChaveComparada(cnpj);
    anota(vistosCnpjs_, chave, cnpjs, chave);
    return true;
}

// A pair of a CNPJ holding NUL (or a character nobody sees) is found: the CNPJ's own row names the fault.
bool ColetaChaves::especieIntegracao(const QString& cnpj, double especie)
{
    if (!ContemNulo(cnpj) && CaracterInvisivel(cnpj) < 0) {
        const QString chave = ChaveComparada(cnpj);
        anota(vistasEspecies_, RespostasTabela::ChavePar(chave, especie), especies, std::make_pair(chave, especie));
    }
    return true;
}

bool ColetaChaves::idadeIntegracao(const QString& cnpj, double idade)
{
    if (!ContemNulo(cnpj) && CaracterInvisivel(cnpj) < 0) {
        const QString chave = ChaveComparada(cnpj);
        anota(vistasIdades_, RespostasTabela::ChavePar(chave, idade), idades, std::make_pair(chave, idade));
    }
    return true;
}

QString RespostasTabela::ChavePar(const QString& cnpj, double numero)
{
    return ChaveComparada(cnpj) + QChar(u'\x1f') + QString::number(numero, 'g', 17);
}

std::optional<QString> RespostasTabela::caixaImportada(const QString& caixa, int)
{
    const auto it = caixas.constFind(ChaveComparada(caixa));
    return it == caixas.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<double> RespostasTabela::produto(const QString& codigo)
{
    const auto it = produtos.constFind(ChaveComparada(codigo));
    return it == produtos.constEnd() ? std::nullopt : std::optional<double>(*it);
}

bool RespostasTabela::fornecedorIntegracao(const QString& cnpj)
{
    return cnpjs.contains(ChaveComparada(cnpj));
}

bool RespostasTabela::especieIntegracao(const QString& cnpj, double especie)
{
    return especies.contains(ChavePar(cnpj, especie));
}

bool RespostasTabela::idadeIntegracao(const QString& cnpj, double idade)
{
    return idades.contains(ChavePar(cnpj, idade));
}

// ---- Columns ----

const char* NomeColuna(ColunaNumero c)
{
    static const char* const nomes[] = {
        "SEQUENCIA_PESAGEM", "QUANTIDADE", "PESO_BRUTO", "PESO_LIQUIDO", "TARA_INTERNA", "TARA_EXTERNA",
        "TARA_TOTAL", "SERIE", "NUMERO_DOCUMENTO", "ID_PALLET", "TARA_PALLET", "TARA_RACK", "TARA_STRECH",
        "TARA_CANTONEIRA", "BANDA", "SEQUENCIA_ABATE", "ID_ESPECIE", "ID_IDADE", "ID_REGISTRO_ABATE"};
    static_assert(std::size(nomes) == size_t(ColunaNumero::Quantas));
    return nomes[size_t(c)];
}

const char* NomeColuna(ColunaTexto c)
{
    static const char* const nomes[] = {"CODIGO_PRODUTO_ARQUIVO", "NUMERO_CAIXA", "CODIGO_SIF",
                                        "SEXO", "DIA", "CNPJ_FORNECEDOR"};
    static_assert(std::size(nomes) == size_t(ColunaTexto::Quantas));
    return nomes[size_t(c)];
}

const char* NomeColuna(ColunaData c)
{
    static const char* const nomes[] = {"DATA_PRODUCAO", "DATA_VALIDADE", "DATA_ABATE"};
    static_assert(std::size(nomes) == size_t(ColunaData::Quantas));
    return nomes[size_t(c)];
}

// ---- Conversions ----

QString TextoConversao(const QString& mensagem, int linha, const QString& posicaoTexto)
{
    return mensagem + QStringLiteral("\rLinha %1, posição %2").arg(linha).arg(posicaoTexto);
}

QDate DataDDMMYYYY(QStringView texto)
{
    // Built in one buffer: the reading converts a date or two on every line.
    const QStringView dia = texto.left(2), mes = Apara(texto.mid(2, 2)), ano = Apara(texto.mid(4, 4));
    QString data;
    data.reserve(dia.size() + mes.size() + ano.size() + 2);
    data.append(dia).append(u'/').append(mes).append(u'/').append(ano);
    return fmt::strToDate(data);
}

std::optional<double> NumeroDeDigitos(QStringView aparado)
{
    const qsizetype n = aparado.size();
    if (n == 0 || n > 15)
        return std::nullopt;
    qint64 valor = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = aparado[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        valor = valor * 10 + (c - u'0');
    }
    return double(valor);
}

}  // namespace zorla
