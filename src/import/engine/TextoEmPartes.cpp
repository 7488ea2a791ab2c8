#include "import/engine/TextoEmPartes.h"

#include "platform/format/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zorla {

namespace {

constexpr std::uint64_t kUns = ~std::uint64_t(0) / 255;
constexpr std::uint64_t kAltos = kUns * 0x80;

// Whether the eight bytes of `w` hold the byte `b` (a byte at or above 0x80 may answer true as well).
inline bool TemByte(std::uint64_t w, unsigned char b)
{
    const std::uint64_t x = w ^ (kUns * b);
    return ((x - kUns) & ~x & kAltos) != 0;
}

// How many of the eight bytes of `w` are the byte `b`.
inline int QuantosBytes(std::uint64_t w, unsigned char b)
{
    // A byte of x is 0 where w holds b: the high bit of each byte of z says so, with no carry between bytes; the
    // multiplication sums those bits into the top byte.
    constexpr std::uint64_t kBaixos = kUns * 0x7F;
    const std::uint64_t x = w ^ (kUns * b);
    const std::uint64_t z = ~(((x & kBaixos) + kBaixos) | x | kBaixos);
    return int(((z >> 7) * kUns) >> 56);
}

// The same for eight bytes all below 0x80 and `b` below 0x80: adding 0x7F to a byte of x sets its high bit unless it
// is 0, with no carry into the next.
inline int QuantosBytesAscii(std::uint64_t w, unsigned char b)
{
    const std::uint64_t x = w ^ (kUns * b);
    return int((((~(x + kUns * 0x7F) & kAltos) >> 7) * kUns) >> 56);
}

// How many bytes of [d, d + n) are the byte `b`, eight at a time.
qsizetype ContaBytes(const char* d, qsizetype n, unsigned char b)
{
    qsizetype total = 0, i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, d + i, 8);
        total += QuantosBytes(w, b);
    }
    for (; i < n; ++i)
        total += static_cast<unsigned char>(d[i]) == b ? 1 : 0;
    return total;
}

// How many bytes a UTF-8 sequence led by `b` has; 0 for a byte that leads none.
inline int TamanhoSequencia(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

inline bool Continuacao(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

}  // namespace

LeitorBytes LeitorDoArquivo(const ArquivoAberto& arquivo)
{
    return [&arquivo](qint64 posicao, qsizetype quantos) { return arquivo.le(posicao, quantos); };
}

// ---- TextoEmPartes ----

TextoEmPartes::TextoEmPartes(LeitorBytes le, qsizetype parte, bool resumo)
    : le_(std::move(le)), parte_(std::max<qsizetype>(4, parte)),
      resumo_(resumo ? std::make_unique<ResumoAoLado>() : nullptr)
{
}

QByteArray TextoEmPartes::Resumo() const
{
    return resumo_ ? resumo_->resultado() : QCryptographicHash::hash(QByteArrayView(), QCryptographicHash::Md5);
}

bool TextoEmPartes::le()
{
    if (fim_)
        return false;
    QByteArray bloco = le_(lidos_, parte_);
    if (bloco.isEmpty()) {
        fim_ = true;
        return false;
    }
    lidos_ += bloco.size();
    if (resumo_)
        resumo_->adiciona(bloco);
    if (bruto_.isEmpty())
        bruto_ = std::move(bloco);
    else
        bruto_ += bloco;
    return true;
}

void TextoEmPartes::confere(const char* d, qsizetype n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(d);
    if (misturada_)
        return;  // the verdict is made
    qsizetype i = 0;
    if (crPendente_ && n > 0) {
        crPendente_ = false;
        if (p[0] != '\n')
            ++linha_;
    }
    // The lines are counted only while the line of a first byte that is not UTF-8 may still be needed.
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            // Eight ASCII bytes at once: their LFs counted, unless a CR among them needs the byte after it.
            if (!(w & kAltos) && (primeiraInvalida_ || !TemByte(w, '\r'))) {
                if (!primeiraInvalida_)
                    linha_ += QuantosBytesAscii(w, '\n');
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (!primeiraInvalida_) {
                if (b == '\n') {
                    ++linha_;
                } else if (b == '\r') {
                    if (i + 1 < n) {
                        if (p[i + 1] != '\n')
                            ++linha_;
                    } else {
                        crPendente_ = true;
                    }
                }
            }
            ++i;
            continue;
        }
        if (const int s = fmt::utf8Sequence(p + i, p + n); s > 0) {
            varios_ = true;
            if (codificacao_ == Codificacao::Ascii)
                codificacao_ = Codificacao::Utf8;
            i += s;
        } else {
            if (!primeiraInvalida_)
                primeiraInvalida_ = linha_;
            if (codificacao_ == Codificacao::Ascii)
                codificacao_ = Codificacao::Windows1252;
            ++i;
        }
        if (primeiraInvalida_ && varios_) {
            misturada_ = true;
            return;
        }
    }
}

QByteArrayView TextoEmPartes::Proxima()
{
    if (!iniciado_) {
        iniciado_ = true;
        while (bruto_.size() < 3 && le()) {
        }
        if (bruto_.startsWith("\xEF\xBB\xBF")) {
            marcaUtf8_ = true;
            varios_ = true;  // the mark says UTF-8: any byte that is not refuses the file
            codificacao_ = Codificacao::Utf8;
            bruto_.remove(0, 3);
        } else if (bruto_.startsWith("\xFF\xFE") || bruto_.startsWith("\xFE\xFF")) {
            utf16_ = true;
            utf16be_ = bruto_.startsWith("\xFE\xFF");
            bruto_.remove(0, 2);
        }
    }
    if (utf16_) {
        // Pieces of whole code units, decoded one after the other as the whole text is (an odd last byte is a
        // replacement character there as here); a high surrogate last in a piece waits for its pair.
        for (;;) {
            while (bruto_.size() < 2 && le()) {
            }
            if (bruto_.isEmpty() && altoPendente_.isNull())
                return {};
            const qsizetype pares = bruto_.size() / 2 * 2;
            // An odd last byte: U+FFFD, as in the whole text, where the decoder gives nothing for a text of that
            // one byte.
            const bool impar = fim_ && pares < bruto_.size() && (pares > 0 || unidadesUtf16_);
            unidadesUtf16_ = unidadesUtf16_ || pares > 0;
            QStringConverter::Flags flags = QStringConverter::Flag::Stateless;
            if (!primeiroUtf16_)
                flags |= QStringConverter::Flag::ConvertInitialBom;  // only the text's start drops a mark
            primeiroUtf16_ = false;
            QStringDecoder decodificador(utf16be_ ? QStringConverter::Utf16BE : QStringConverter::Utf16LE, flags);
            QString texto = decodificador.decode(QByteArrayView(bruto_).first(pares));
            bruto_.remove(0, pares);
            if (impar)
                texto += QChar(QChar::ReplacementCharacter);
            if (fim_)
                bruto_.clear();
            if (!altoPendente_.isNull()) {
                texto.prepend(altoPendente_);
                altoPendente_ = QChar();
            }
            if (!fim_ && !texto.isEmpty() && texto.back().isHighSurrogate()) {
                altoPendente_ = texto.back();
                texto.chop(1);
            }
            if (texto.isEmpty() && !fim_)
                continue;
            dado_ = texto.toUtf8();
            if (codificacao_ == Codificacao::Ascii && !fmt::isAscii(dado_))
                codificacao_ = Codificacao::Utf8;
            if (dado_.isEmpty() && fim_)
                return {};
            return dado_;
        }
    }
    for (;;) {
        if (bruto_.isEmpty() && !le())
            return {};
        // A character cut at the end of what was read waits for the rest of it, unless the file ends there.
        qsizetype usavel = bruto_.size();
        if (!fim_) {
            const auto* p = reinterpret_cast<const unsigned char*>(bruto_.constData());
            for (qsizetype k = 1; k <= 3 && k <= bruto_.size(); ++k) {
                const unsigned char b = p[bruto_.size() - k];
                if (Continuacao(b))
                    continue;
                if (TamanhoSequencia(b) > k)
                    usavel = bruto_.size() - k;
                break;
            }
            if (usavel == 0) {
                le();
                continue;
            }
        }
        dado_ = std::move(bruto_);
        bruto_ = dado_.sliced(usavel);
        dado_.truncate(usavel);
        confere(dado_.constData(), dado_.size());
        return dado_;
    }
}

// ---- LinhasEmPartes ----

LinhasEmPartes::LinhasEmPartes(LeitorBytes le, qsizetype parte, qsizetype maximo)
    : fonte_(std::move(le), parte), maximo_(std::max<qsizetype>(1, maximo))
{
}

bool LinhasEmPartes::Proxima()
{
    if (fim_)
        return false;
    linha_.resize(0);
    bytesLinha_ = 0;
    cortada_ = false;
    // A line is kept while it has at most four bytes a character more than `maximo`: one that has more has more
    // than `maximo` characters however its bytes read. Such a line is given as soon as it is known to be one (a
    // file of one endless line is not read to its end for it); its rest is passed over at the next call.
    const qsizetype limite = 4 * (maximo_ + 1);
    bool saltando = std::exchange(saltaResto_, false);
    for (;;) {
        if (resto_.isEmpty()) {
            resto_ = fonte_.Proxima();
            if (resto_.isEmpty()) {
                fim_ = true;
                if (bytesLinha_ == 0 || saltando)
                    return false;
                // A file of its UTF-8 mark and a second one only: the whole text's decoder drops that one too, and
                // the text has no line.
                if (indice_ < 0 && fonte_.MarcaUtf8() && linha_ == QByteArrayView("\xEF\xBB\xBF"))
                    return false;
                ++indice_;
                termina();
                return true;
            }
            if (crPendente_) {
                crPendente_ = false;
                if (resto_.front() == '\n') {
                    resto_ = resto_.sliced(1);
                    continue;
                }
            }
        }
        const char* d = resto_.data();
        const qsizetype n = resto_.size();
        qsizetype k = 0;
        // Eight bytes at a time to the next CR or LF.
        while (k + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, d + k, 8);
            if (TemByte(w, '\n') || TemByte(w, '\r'))
                break;
            k += 8;
        }
        while (k < n && d[k] != '\n' && d[k] != '\r')
            ++k;
        if (saltando) {
            // The rest of a line given already.
            if (k == n) {
                resto_ = {};
                continue;
            }
        } else {
            bytesLinha_ += k;
            if (!cortada_) {
                if (bytesLinha_ > limite) {
                    cortada_ = true;
                    linha_ = QByteArray();
                } else {
                    linha_.append(d, k);
                }
            }
            if (k == n) {
                resto_ = {};
                if (cortada_) {
                    saltaResto_ = true;
                    ++indice_;
                    termina();
                    return true;
                }
                continue;
            }
        }
        qsizetype quebra = 1;
        if (d[k] == '\r') {
            if (k + 1 < n)
                quebra = d[k + 1] == '\n' ? 2 : 1;
            else
                crPendente_ = true;
        }
        resto_ = resto_.sliced(k + quebra);
        if (std::exchange(saltando, false)) {
            linha_.resize(0);
            bytesLinha_ = 0;
            continue;
        }
        ++indice_;
        termina();
        return true;
    }
}

void LinhasEmPartes::termina()
{
    longa_ = false;
    texto_.resize(0);
    if (cortada_) {
        longa_ = true;
        return;
    }
    switch (fonte_.codificacao()) {
    case TextoEmPartes::Codificacao::Ascii:
        texto_ = QString::fromLatin1(linha_);
        break;
    case TextoEmPartes::Codificacao::Utf8:
        // The whole text's decoder drops a mark only at its start (a second one after the file's mark): every
        // mark that begins another line is kept, however many.
        if (indice_ == 0 && fonte_.MarcaUtf8())
            texto_ = QString::fromUtf8(linha_);
        else
            texto_ = fmt::decodeUtf8Part(linha_);
        break;
    case TextoEmPartes::Codificacao::Windows1252:
        texto_ = fmt::decodeWindows1252(linha_);
        break;
    }
    if (texto_.size() > maximo_ && LinhaFixa(texto_).comprimento() > maximo_) {
        longa_ = true;
        texto_.resize(0);
    }
}

// ---- TextoJSONEmPartes ----

TextoJSONEmPartes::TextoJSONEmPartes(LeitorBytes le, qsizetype parte) : fonte_(std::move(le), parte, true)
{
}

QByteArrayView TextoJSONEmPartes::Proxima()
{
    if (fonte_.ForaDoUtf8())
        return {};
    QByteArrayView parte = fonte_.Proxima();
    if (fonte_.ForaDoUtf8())
        return {};
    if (fonte_.codificacao() == TextoEmPartes::Codificacao::Windows1252) {
        convertido_ = fmt::decodeWindows1252(parte.toByteArray()).toUtf8();
        parte = convertido_;
    }
    if (std::exchange(primeira_, false) && fonte_.MarcaUtf8() && parte.startsWith("\xEF\xBB\xBF")) {
        // decodeText's UTF-8 decoder drops a second mark after the file's
        segundaMarca_ = true;
        parte = parte.sliced(3);
        if (parte.isEmpty())
            return Proxima();
    }
    if (parte.isEmpty())
        return {};
    tamanho_ += parte.size();
    const char* d = parte.data();
    const qsizetype n = parte.size();
    if (crPendente_ && d[0] != '\n')
        ++quebras_;
    crPendente_ = false;
    quebras_ += ContaBytes(d, n, '\n');
    for (const char* cr = static_cast<const char*>(std::memchr(d, '\r', size_t(n))); cr;
         cr = static_cast<const char*>(std::memchr(cr + 1, '\r', size_t(d + n - cr - 1)))) {
        if (cr + 1 == d + n)
            crPendente_ = true;
        else if (cr[1] != '\n')
            ++quebras_;
    }
    ultimo_ = d[n - 1];
    if (!algo_)
        algo_ = std::any_of(d, d + n, [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
    return parte;
}

qsizetype TextoJSONEmPartes::Linhas() const
{
    return quebras_ + (crPendente_ ? 1 : 0) + (tamanho_ > 0 && ultimo_ != '\n' && ultimo_ != '\r' ? 1 : 0);
}

MarcaArquivo TextoJSONEmPartes::Marca() const
{
    // The choices of MarcaDoArquivo.
    MarcaArquivo marca;
    marca.tamanho = fonte_.Lidos();
    marca.resumo = fonte_.Resumo();
    if (!fonte_.Utf16() && !fonte_.ForaDeUtf8() && !segundaMarca_) {
        marca.codificacao = MarcaArquivo::Codificacao::Utf8;
        marca.inicio = fonte_.MarcaUtf8() ? 3 : 0;
    } else if (!fonte_.Utf16() && !fonte_.MarcaUtf8()) {
        marca.codificacao = MarcaArquivo::Codificacao::Windows1252;
    }
    return marca;
}

// ---- The lines' checks ----

bool LinhaEmBranco(const LinhasEmPartes& linha)
{
    if (linha.Longa())
        return false;
    for (const QChar c : linha.Texto()) {
        const char16_t u = c.unicode();
        if (u != u' ' && u != u'\t' && u != u'\v' && u != u'\f' && u != 0xFEFF)
            return false;
    }
    return true;
}

VarreduraLinhas VarreLinhas(const LeitorBytes& le, const RegraLinha& regra, qsizetype parte)
{
    VarreduraLinhas v;
    LinhasEmPartes linhas(le, parte);
    const auto guarda = [&v](const Inconsistencia& i) {
        if (!v.todas)
            return;
        if (qsizetype(v.linhas.size()) < kLinhasGuardadas) {
            v.linhas.push_back(i);
        } else {
            v.todas = false;
            v.linhas = {};
        }
    };
    bool brancas = true;  // every line so far
    while (linhas.Proxima()) {
        v.total = linhas.Indice() + 1;
        // A mixing of encodings the pieces read by then show refuses the file whatever the line holds.
        if ((v.foraDoUtf8 = linhas.texto().ForaDoUtf8()))
            break;
        brancas = brancas && LinhaEmBranco(linhas);
        if ((v.motivo = regra(linhas, guarda))) {
            v.parada = linhas.Indice();
            break;
        }
    }
    if (brancas && !v.foraDoUtf8 && v.total > 0) {
        // Blank up to here: read on while the lines stay so (a line that is not, or a mixing of encodings, leaves the
        // stop as it was).
        bool outra = false;
        if (v.parada)
            while (!outra && linhas.Proxima())
                outra = linhas.texto().ForaDoUtf8() || !LinhaEmBranco(linhas);
        if (!outra) {
            v.vazia = true;
            v.parada.reset();
            v.motivo.reset();
            v.linhas = {};
            v.todas = true;
            return v;
        }
    }
    if (!v.parada)
        v.linhas = {};  // a file the lines let through writes its rows again in its own passes
    return v;
}

std::optional<ParadaLeitura> ReleLinhas(const LeitorBytes& le, const RegraLinha& regra, qsizetype parada,
                                        const GravaInconsistencia& grava, qsizetype parte)
{
    LinhasEmPartes linhas(le, parte);
    while (linhas.Proxima() && linhas.Indice() <= parada)
        if (std::optional<ParadaLeitura> p = regra(linhas, grava))
            return p;
    return std::nullopt;
}

}  // namespace zorla
