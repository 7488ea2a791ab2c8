#include "import/readers/LeituraJSON.h"

#include "platform/format/FormatSettings.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace zorla {

namespace {

// The UTF-8 text the parser reads, from pieces given one after another (an empty piece: the end), holding only
// what is still needed: the bytes from the start of a nested value whose text is kept (fixa).
class Fluxo {
public:
    explicit Fluxo(const std::function<QByteArrayView()>& proxima) : proxima_(proxima) {}

    // Whether a byte is left, the next piece taken when this one is read.
    bool temMais() { return pos_ < buf_.size() || carrega(); }
    // The next byte, read (temMais first).
    unsigned char le() { return static_cast<unsigned char>(buf_.constData()[pos_++]); }
    // The next byte, not read (temMais first).
    unsigned char espia() const { return static_cast<unsigned char>(buf_.constData()[pos_]); }
    // The bytes of the piece in hand not read yet, to be scanned in place; `anda` reads n of them.
    const char* resto() const { return buf_.constData() + pos_; }
    const char* fimPeca() const { return buf_.constData() + buf_.size(); }
    void anda(qsizetype n) { pos_ += n; }
    // The offset in the text of the next byte to read.
    qint64 posicao() const { return base_ + pos_; }
    // The text's bytes [de, ate), held since `de` was fixed.
    QByteArrayView trecho(qint64 de, qint64 ate) const
    {
        return QByteArrayView(buf_).sliced(qsizetype(de - base_), qsizetype(ate - de));
    }
    void fixa(qint64 de) { pino_ = de; }
    void solta() { pino_ = -1; }

private:
    bool carrega()
    {
        const QByteArrayView parte = proxima_();
        if (parte.isEmpty())
            return false;
        // What is let go is let go once it is half the buffer: each byte is moved a bounded number of times.
        qint64 manter = posicao();
        if (pino_ >= 0)
            manter = std::min(manter, pino_);
        const qsizetype sai = qsizetype(std::max(manter, base_) - base_);
        if (sai > 0 && sai >= buf_.size() / 2) {
            buf_ = buf_.sliced(sai);
            base_ += sai;
            pos_ -= sai;
        }
        buf_.append(parte);
        return true;
    }

    const std::function<QByteArrayView()>& proxima_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    qint64 base_ = 0;
    qint64 pino_ = -1;
};

// What the parse keeps of the document, told value by value in document order.
class Coletor {
public:
    Coletor(DocumentoJSON& d, Fluxo& fluxo, qsizetype pares, const std::vector<bool>* guardados,
            const std::vector<bool>* comoEscritos)
        : doc(d), fluxo_(fluxo), pares_(pares), guardados_(guardados), comoEscritos_(comoEscritos),
          separador_(fmt::formatSettings().decimalSeparator)
    {
    }

    // Depth 0 is the top value, 1 an element of the top array, 2 a pair's value of an element object; a pair
    // whose position is not kept is counted with an empty text.
    bool guarda() const
    {
        if (!par() || forma_)
            return false;
        if (!guardados_)
            return true;
        const size_t k = size_t(doc.totalPares() - doc.inicios.back());
        return k < guardados_->size() && (*guardados_)[k];
    }
    // "true", "false", "null".
    void literal(const char* texto)
    {
        if (guarda())
            doc.textos.append(texto);
        escalar();
    }
    // A string, its characters already written to the end of the buffer when kept.
    void texto() { escalar(); }
    // A number as written; `inteiro`: digits only, with their sign.
    void numero(std::string_view bruto, bool inteiro)
    {
        if (guarda()) {
            if (comoEscrito())
                doc.textos.append(bruto.data(), qsizetype(bruto.size()));
            else if (inteiro)
                doc.textos.append(bruto == "-0" ? std::string_view("0") : bruto);
            else
                doc.textos.append(TextoNumeroJSON(bruto, separador_).toUtf8());
        }
        escalar();
    }
    // An object or an array whose opening bracket was just read.
    void abre(bool objeto)
    {
        if (profundidade_ == 0) {
            doc.lista = !objeto;
        } else if (profundidade_ == 1 && doc.lista) {
            elemento(objeto);
            objeto_ = objeto && doc.naoObjeto < 0 && !forma_;
        } else if (par()) {
            inicioAninhado_ = fluxo_.posicao() - 1;
            if (guarda())
                fluxo_.fixa(inicioAninhado_);
        }
        ++profundidade_;
    }
    // An object or an array whose closing bracket was just read.
    void fecha()
    {
        --profundidade_;
        if (profundidade_ == 1 && objeto_) {
            objeto_ = false;
            if (pares_ >= 0 && doc.totalPares() - doc.inicios.back() != pares_) {
                doc.paresDiferentes = doc.objetos();
                foraDaForma();
            } else {
                doc.inicios.push_back(doc.totalPares());
            }
        } else if (par()) {
            if (guarda()) {
                doc.textos.append(fluxo_.trecho(inicioAninhado_, fluxo_.posicao()));
                fluxo_.solta();
            }
            fechaTexto();
        }
    }

    DocumentoJSON& doc;

private:
    bool par() const { return profundidade_ == 2 && objeto_; }
    // Whether the pair's number keeps the text it is written with.
    bool comoEscrito() const
    {
        const size_t k = size_t(doc.totalPares() - doc.inicios.back());
        return comoEscritos_ && k < comoEscritos_->size() && (*comoEscritos_)[k];
    }
    // A scalar value; its text, when kept, already written to the end of the buffer.
    void escalar()
    {
        if (profundidade_ == 0) {
            doc.lista = false;
        } else if (profundidade_ == 1) {
            if (doc.lista)
                elemento(false);
        } else if (par()) {
            fechaTexto();
        }
    }
    // The text written since the last one ends a pair.
    void fechaTexto()
    {
        if (doc.textos.size() > qsizetype(std::numeric_limits<quint32>::max()))
            throw Error(QStringLiteral("ATENÇÃO! O arquivo JSON é grande demais para ser lido. Por favor verifique."));
        doc.fins.push_back(quint32(doc.textos.size()));
    }
    void elemento(bool objeto)
    {
        if (!objeto && doc.naoObjeto < 0) {
            doc.naoObjeto = doc.elementos;
            foraDaForma();
        }
        ++doc.elementos;
    }
    // The first element that breaks the shape: what was kept is let go, and nothing more is (the rest of the text is
    // still parsed: a syntax error anywhere is said first).
    void foraDaForma()
    {
        if (pares_ < 0 || forma_)
            return;
        forma_ = true;
        doc.inicios = {0};
        doc.fins = {};
        doc.textos = QByteArray();
    }

    Fluxo& fluxo_;
    const qsizetype pares_;  // every object's pairs, -1: any
    bool forma_ = false;     // an element broke the shape: nothing more is kept
    int profundidade_ = 0;
    bool objeto_ = false;  // inside an element object that is kept
    qint64 inicioAninhado_ = 0;
    const std::vector<bool>* guardados_;
    const std::vector<bool>* comoEscritos_;
    QChar separador_;
};

// The bytes a string holds as they stand: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kSimples = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c)
        t[size_t(c)] = c != '"' && c != '\\';
    return t;
}();

bool branco(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool digito(int c)
{
    return c >= '0' && c <= '9';
}

// Whether a number the grammar accepted is a finite double: one whose exponent takes it past the largest is not a
// number this reader takes. Without an exponent, up to 300 digits always are.
bool finito(const std::string& bruto)
{
    if (bruto.size() <= 300 && bruto.find_first_of("eE") == std::string::npos)
        return true;
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return std::isfinite(strtod_l(bruto.c_str(), nullptr, c));
}

// RFC 8259 JSON, strict: no comments, no trailing commas, strings in well-formed UTF-8 (no surrogates, no
// overlong forms), a byte-order mark skipped at the start only, a NUL byte outside a string ending the text.
// Values are told to the Coletor in document order; a syntax error throws ForaDaSintaxeJSON with the count of
// bytes read up to and including the one that broke the text (the end of the text counting as one byte more),
// or up to the end of a token the grammar does not take there.
class Analisador {
public:
    Analisador(Fluxo& fluxo, Coletor& coletor) : f_(fluxo), c_(coletor) {}

    void analisa()
    {
        marca();
        std::vector<bool> pilha;  // true: an array
        Token t = token(destinoValor());
        while (true) {
            // a value
            switch (t) {
            case Token::AbreObjeto:
                c_.abre(true);
                t = token(nullptr);
                if (t == Token::FechaObjeto) {
                    c_.fecha();
                    break;
                }
                if (t != Token::Texto)
                    falhaNoToken();
                if (token(nullptr) != Token::DoisPontos)
                    falhaNoToken();
                pilha.push_back(false);
                t = token(destinoValor());
                continue;
            case Token::AbreLista:
                c_.abre(false);
                t = token(destinoValor());
                if (t == Token::FechaLista) {
                    c_.fecha();
                    break;
                }
                pilha.push_back(true);
                continue;
            case Token::Texto:
                c_.texto();
                break;
            case Token::Numero:
                if (!finito(numero_))
                    falhaNoToken();
                c_.numero(numero_, inteiro_);
                break;
            case Token::Verdadeiro:
                c_.literal("true");
                break;
            case Token::Falso:
                c_.literal("false");
                break;
            case Token::Nulo:
                c_.literal("null");
                break;
            default:
                falhaNoToken();
            }
            // after a value: the containers it closes, up to the next value
            while (true) {
                if (pilha.empty()) {
                    if (token(nullptr) != Token::Fim)
                        falhaNoToken();
                    return;
                }
                if (pilha.back()) {
                    t = token(nullptr);
                    if (t == Token::Virgula) {
                        t = token(destinoValor());
                        break;
                    }
                    if (t != Token::FechaLista)
                        falhaNoToken();
                } else {
                    t = token(nullptr);
                    if (t == Token::Virgula) {
                        if (token(nullptr) != Token::Texto || token(nullptr) != Token::DoisPontos)
                            falhaNoToken();
                        t = token(destinoValor());
                        break;
                    }
                    if (t != Token::FechaObjeto)
                        falhaNoToken();
                }
                c_.fecha();
                pilha.pop_back();
            }
        }
    }

private:
    enum class Token { AbreObjeto, FechaObjeto, AbreLista, FechaLista, DoisPontos, Virgula, Texto, Numero,
                       Verdadeiro, Falso, Nulo, Fim };

    // The next byte, read; -1 at the end (which is not read: it is the end again).
    int le() { return f_.temMais() ? int(f_.le()) : -1; }
    // The byte `c` just read (or the end) breaks the text.
    [[noreturn]] void falha(int c) { throw ForaDaSintaxeJSON{f_.posicao() + (c < 0 ? 1 : 0)}; }
    // The next byte (or the end), not read, breaks the text.
    [[noreturn]] void falhaNoProximo() { throw ForaDaSintaxeJSON{f_.posicao() + 1}; }
    // The bytes read so far break the text (the last one, or the last of a surrogate's digits).
    [[noreturn]] void falhaAqui() { throw ForaDaSintaxeJSON{f_.posicao()}; }
    // The token just read is not one the grammar takes there.
    [[noreturn]] void falhaNoToken() { throw ForaDaSintaxeJSON{fimToken_}; }
    QByteArray* destinoValor() { return c_.guarda() ? &c_.doc.textos : nullptr; }

    // A byte-order mark at the start, whole or not at all.
    void marca()
    {
        if (!f_.temMais() || f_.espia() != 0xEF)
            return;
        f_.le();
        for (const int esperado : {0xBB, 0xBF}) {
            const int c = le();
            if (c != esperado)
                falha(c);
        }
    }

    // The next token, blanks before it skipped; a string's characters go to `destino` when given.
    Token token(QByteArray* destino)
    {
        int c;
        do {
            const char* p = f_.resto();
            const char* const fim = f_.fimPeca();
            const char* q = p;
            while (q < fim && branco(static_cast<unsigned char>(*q)))
                ++q;
            f_.anda(q - p);
            c = le();
        } while (branco(c));
        Token t;
        switch (c) {
        case '[': t = Token::AbreLista; break;
        case ']': t = Token::FechaLista; break;
        case '{': t = Token::AbreObjeto; break;
        case '}': t = Token::FechaObjeto; break;
        case ':': t = Token::DoisPontos; break;
        case ',': t = Token::Virgula; break;
        case 't': literal("true"); t = Token::Verdadeiro; break;
        case 'f': literal("false"); t = Token::Falso; break;
        case 'n': literal("null"); t = Token::Nulo; break;
        case '"': texto(destino); t = Token::Texto; break;
        case '-': case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            numero(c);
            t = Token::Numero;
            break;
        case 0:
            t = Token::Fim;
            break;
        case -1:
            fimToken_ = f_.posicao() + 1;
            return Token::Fim;
        default:
            falha(c);
        }
        fimToken_ = f_.posicao();
        return t;
    }

    void literal(const char* texto)
    {
        for (const char* p = texto + 1; *p; ++p) {
            const int c = le();
            if (c != static_cast<unsigned char>(*p))
                falha(c);
        }
    }

    void texto(QByteArray* destino)
    {
        while (true) {
            // a run of bytes that stand as they are, at once
            const char* p = f_.resto();
            const char* const fim = f_.fimPeca();
            const char* q = p;
            while (q < fim && kSimples[static_cast<unsigned char>(*q)])
                ++q;
            if (destino && q > p)
                destino->append(p, q - p);
            f_.anda(q - p);
            const int c = le();
            if (c == '"')
                return;
            if (c < 0x20)
                falha(c);
            if (c == '\\') {
                escape(destino);
            } else if (c < 0x80) {
                if (destino)
                    destino->append(char(c));
            } else {
                utf8(c, destino);
            }
        }
    }

    // A character of two to four bytes whose first byte `c` was read.
    void utf8(int c, QByteArray* destino)
    {
        // the ranges of the bytes that follow: the first one narrowed where it would be overlong, a surrogate or
        // past U+10FFFF
        int de = 0x80, ate = 0xBF, seguem;
        if (c >= 0xC2 && c <= 0xDF) {
            seguem = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            seguem = 2;
            if (c == 0xE0)
                de = 0xA0;
            else if (c == 0xED)
                ate = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            seguem = 3;
            if (c == 0xF0)
                de = 0x90;
            else if (c == 0xF4)
                ate = 0x8F;
        } else {
            falha(c);
        }
        char bytes[4] = {char(c)};
        for (int i = 1; i <= seguem; ++i) {
            const int b = le();
            if (b < de || b > ate)
                falha(b);
            bytes[i] = char(b);
            de = 0x80;
            ate = 0xBF;
        }
        if (destino)
            destino->append(bytes, seguem + 1);
    }

    void escape(QByteArray* destino)
    {
        const int c = le();
        char simples;
        switch (c) {
        case '"': simples = '"'; break;
        case '\\': simples = '\\'; break;
        case '/': simples = '/'; break;
        case 'b': simples = '\b'; break;
        case 'f': simples = '\f'; break;
        case 'n': simples = '\n'; break;
        case 'r': simples = '\r'; break;
        case 't': simples = '\t'; break;
        case 'u': {
            char32_t ponto = codigo();
            if (ponto >= 0xD800 && ponto <= 0xDBFF) {
                // a high surrogate: its low one must follow
                for (const int esperado : {'\\', 'u'}) {
                    const int b = le();
                    if (b != esperado)
                        falha(b);
                }
                const char32_t baixo = codigo();
                if (baixo < 0xDC00 || baixo > 0xDFFF)
                    falhaAqui();
                ponto = 0x10000 + ((ponto - 0xD800) << 10) + (baixo - 0xDC00);
            } else if (ponto >= 0xDC00 && ponto <= 0xDFFF) {
                falhaAqui();
            }
            if (destino) {
                char bytes[4];
                int n;
                if (ponto < 0x80) {
                    bytes[0] = char(ponto);
                    n = 1;
                } else if (ponto < 0x800) {
                    bytes[0] = char(0xC0 | (ponto >> 6));
                    bytes[1] = char(0x80 | (ponto & 0x3F));
                    n = 2;
                } else if (ponto < 0x10000) {
                    bytes[0] = char(0xE0 | (ponto >> 12));
                    bytes[1] = char(0x80 | ((ponto >> 6) & 0x3F));
                    bytes[2] = char(0x80 | (ponto & 0x3F));
                    n = 3;
                } else {
                    bytes[0] = char(0xF0 | (ponto >> 18));
                    bytes[1] = char(0x80 | ((ponto >> 12) & 0x3F));
                    bytes[2] = char(0x80 | ((ponto >> 6) & 0x3F));
                    bytes[3] = char(0x80 | (ponto & 0x3F));
                    n = 4;
                }
                destino->append(bytes, n);
            }
            return;
        }
        default:
            falha(c);
        }
        if (destino)
            destino->append(simples);
    }

    // The four hex digits after "\u".
    char32_t codigo()
    {
        char32_t ponto = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = le();
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else
                falha(c);
            ponto = ponto * 16 + char32_t(v);
        }
        return ponto;
    }

    // Whether the next byte is a digit, not read.
    bool digitoAFrente() { return f_.temMais() && digito(f_.espia()); }
    // The digits that follow, read.
    void digitos()
    {
        do {
            const char* p = f_.resto();
            const char* const fim = f_.fimPeca();
            const char* q = p;
            while (q < fim && digito(static_cast<unsigned char>(*q)))
                ++q;
            numero_.append(p, size_t(q - p));
            f_.anda(q - p);
        } while (digitoAFrente());
    }
    // One byte that must be a digit, read.
    void umDigito()
    {
        if (!digitoAFrente())
            falhaNoProximo();
        numero_ += char(f_.le());
    }
    // A number whose first byte `c` was read: its text in numero_, the byte after it not read.
    void numero(int c)
    {
        numero_.assign(1, char(c));
        inteiro_ = true;
        if (c == '-')
            umDigito();
        if (numero_.back() != '0')
            digitos();
        if (f_.temMais() && f_.espia() == '.') {
            inteiro_ = false;
            numero_ += char(f_.le());
            umDigito();
            digitos();
        }
        if (f_.temMais() && (f_.espia() == 'e' || f_.espia() == 'E')) {
            inteiro_ = false;
            numero_ += char(f_.le());
            if (f_.temMais() && (f_.espia() == '+' || f_.espia() == '-'))
                numero_ += char(f_.le());
            umDigito();
            digitos();
        }
    }

    Fluxo& f_;
    Coletor& c_;
    qint64 fimToken_ = 0;  // the bytes read up to the end of the last token
    std::string numero_;
    bool inteiro_ = true;
};

bool continuacao(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

QString TextoNumeroJSON(std::string_view bruto, QChar separador)
{
    // sign, digits, fraction, exponent, as the parser has already checked them
    size_t i = 0;
    const bool negativo = i < bruto.size() && bruto[i] == '-';
    if (negativo)
        ++i;
    std::string digitos;
    qsizetype ponto = 0;  // digits before the decimal point
    for (; i < bruto.size() && bruto[i] >= '0' && bruto[i] <= '9'; ++i, ++ponto)
        digitos += bruto[i];
    if (i < bruto.size() && bruto[i] == '.')
        for (++i; i < bruto.size() && bruto[i] >= '0' && bruto[i] <= '9'; ++i)
            digitos += bruto[i];
    const auto comoEscrito = [&] {
        QString t = QString::fromLatin1(bruto.data(), qsizetype(bruto.size()));
        t.replace(u'.', separador);
        return t;
    };
    if (i < bruto.size() && (bruto[i] == 'e' || bruto[i] == 'E')) {
        ++i;
        const bool expNegativo = i < bruto.size() && bruto[i] == '-';
        if (i < bruto.size() && (bruto[i] == '-' || bruto[i] == '+'))
            ++i;
        qsizetype expoente = 0;
        for (; i < bruto.size() && bruto[i] >= '0' && bruto[i] <= '9'; ++i) {
            expoente = expoente * 10 + (bruto[i] - '0');
            if (expoente > 1000)
                return comoEscrito();
        }
        ponto += expNegativo ? -expoente : expoente;
    }
    if (i != bruto.size() || digitos.empty())
        return comoEscrito();
    // The digits around the point, padded with zeros where the exponent moved it past them.
    if (ponto < 0) {
        digitos.insert(0, size_t(-ponto), '0');
        ponto = 0;
    } else if (ponto > qsizetype(digitos.size())) {
        digitos.append(size_t(ponto) - digitos.size(), '0');
    }
    std::string_view inteiro(digitos.data(), size_t(ponto));
    std::string_view fracao(digitos.data() + ponto, digitos.size() - size_t(ponto));
    while (inteiro.size() > 1 && inteiro.front() == '0')
        inteiro.remove_prefix(1);
    while (!fracao.empty() && fracao.back() == '0')
        fracao.remove_suffix(1);
    QString texto;
    texto.reserve(qsizetype(inteiro.size() + fracao.size()) + 2);
    const bool zero = inteiro.find_first_not_of('0') == std::string_view::npos && fracao.empty();
    if (negativo && !zero)
        texto += u'-';
    texto += inteiro.empty() ? QLatin1StringView("0") : QLatin1StringView(inteiro.data(), qsizetype(inteiro.size()));
    if (!fracao.empty()) {
        texto += separador;
        texto += QLatin1StringView(fracao.data(), qsizetype(fracao.size()));
    }
    return texto;
}

ErroSintaxeJSON::ErroSintaxeJSON(qsizetype l, qsizetype c)
    : Error(QStringLiteral("ATENÇÃO! O arquivo não contém um JSON válido (linha %1, coluna %2). Por favor verifique.")
                .arg(l)
                .arg(c)),
      linha(l), coluna(c)
{
}

QByteArray TextoUtf8DoArquivo(const QByteArray& bytes)
{
    // decodeText drops a UTF-8 mark, and Qt's UTF-8 decoder drops one more right after it.
    static const QByteArray marca("\xEF\xBB\xBF");
    const QByteArray resto = bytes.startsWith(marca) ? bytes.sliced(marca.size()) : bytes;
    if (!resto.startsWith(marca) && fmt::isValidUtf8(resto))
        return resto;
    return fmt::decodeText(bytes).toUtf8();
}

DocumentoJSON LeDocumentoJSON(const std::function<QByteArrayView()>& proxima, qsizetype pares,
                              const std::vector<bool>* guardados, const std::vector<bool>* comoEscritos)
{
    DocumentoJSON doc;
    Fluxo fluxo(proxima);
    Coletor coletor(doc, fluxo, pares, guardados, comoEscritos);
    Analisador(fluxo, coletor).analisa();
    return doc;
}

std::pair<qsizetype, qsizetype> LugarNoTextoJSON(const std::function<QByteArrayView()>& proxima, qint64 posicao)
{
    // The lines and the characters of the last line up to the byte at `posicao`.
    qsizetype linha = 1, coluna = 0;
    qint64 lidos = 0;
    bool cr = false;  // a CR just passed: a line break, unless a LF follows (which is the break then)
    for (QByteArrayView parte = proxima(); !parte.isEmpty(); parte = proxima()) {
        for (const char c : parte) {
            if (std::exchange(cr, false) && c != '\n') {
                ++linha;
                coluna = 0;
            }
            if (lidos == posicao)
                return {linha, std::max<qsizetype>(coluna, 1)};
            ++lidos;
            if (c == '\n') {
                ++linha;
                coluna = 0;
            } else if (c == '\r') {
                cr = true;
            } else if (!continuacao(c)) {
                ++coluna;
            }
        }
    }
    if (cr) {
        ++linha;
        coluna = 0;
    }
    return {linha, std::max<qsizetype>(coluna, 1)};
}

DocumentoJSON LeDocumentoJSON(const QByteArray& utf8, const std::vector<bool>* guardados,
                              const std::vector<bool>* comoEscritos)
{
    const auto uma = [&utf8](bool& dada) {
        return [&utf8, &dada]() -> QByteArrayView {
            if (std::exchange(dada, true))
                return {};
            return utf8;
        };
    };
    try {
        bool dada = false;
        return LeDocumentoJSON(uma(dada), -1, guardados, comoEscritos);
    } catch (const ForaDaSintaxeJSON& e) {
        // The parser counts the character it stopped on; the place is that character's line and column.
        bool dada = false;
        const auto [linha, coluna] =
            LugarNoTextoJSON(uma(dada), std::clamp<qint64>(e.posicao, 1, std::max<qsizetype>(1, utf8.size())));
        throw ErroSintaxeJSON(linha, coluna);
    }
}

}  // namespace zorla
