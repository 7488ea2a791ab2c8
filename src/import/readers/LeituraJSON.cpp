#include "import/readers/LeituraJSON.h"

#include "platform/format/FormatSettings.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

namespace zorla {

namespace {

// The UTF-8 text the parser reads, from pieces given one after another (an empty piece: the end), holding only
// what is still needed: the bytes from the start of a nested value whose text is kept (fixa), and a few of the last
// read (the text of a whole number ends there).
class Fluxo {
public:
    explicit Fluxo(const std::function<QByteArrayView()>& proxima) : proxima_(proxima) {}

    bool temMais() { return pos_ < buf_.size() || carrega(); }
    char atual() const { return buf_[pos_]; }
    void avanca() { ++pos_; }
    // The offset in the text of the next byte to read.
    qint64 posicao() const { return base_ + pos_; }
    // The text's bytes [de, ate), held since `de` was fixed or read within the last ones.
    QByteArrayView trecho(qint64 de, qint64 ate) const
    {
        return QByteArrayView(buf_).sliced(qsizetype(de - base_), qsizetype(ate - de));
    }
    bool guardado(qint64 i) const { return i >= base_ && i < base_ + buf_.size(); }
    char em(qint64 i) const { return buf_[qsizetype(i - base_)]; }
    void fixa(qint64 de) { pino_ = de; }
    void solta() { pino_ = -1; }

private:
    bool carrega()
    {
        const QByteArrayView parte = proxima_();
        if (parte.isEmpty())
            return false;
        // What is let go is let go once it is half the buffer: each byte is moved a bounded number of times.
        qint64 manter = posicao() - 64;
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

// The parser's iterator over the stream (null: the end).
struct Cursor {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    Fluxo* f = nullptr;

    char operator*() const { return f->atual(); }
    Cursor& operator++()
    {
        f->avanca();
        return *this;
    }
    Cursor operator++(int)
    {
        Cursor antes = *this;
        ++*this;
        return antes;
    }
    bool noFim() const { return !f || !f->temMais(); }
    bool operator==(const Cursor& o) const { return noFim() == o.noFim(); }
    bool operator!=(const Cursor& o) const { return !(*this == o); }
};

using Json = nlohmann::json;

class Coletor : public nlohmann::json_sax<Json> {
public:
    Coletor(DocumentoJSON& d, Fluxo& fluxo, qsizetype pares, const std::vector<bool>* guardados,
            const std::vector<bool>* comoEscritos)
        : doc(d), fluxo_(fluxo), pares_(pares), guardados_(guardados), comoEscritos_(comoEscritos),
          separador_(fmt::formatSettings().decimalSeparator)
    {
    }

    bool null() override { return escalar("null"); }
    bool boolean(bool v) override { return escalar(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return inteiro(v); }
    bool number_unsigned(number_unsigned_t v) override { return inteiro(v); }
    bool number_float(number_float_t, const string_t& bruto) override
    {
        if (guarda()) {
            if (comoEscrito())
                doc.textos.append(bruto.data(), qsizetype(bruto.size()));
            else
                doc.textos.append(TextoNumeroJSON(bruto, separador_).toUtf8());
        }
        return escalar();
    }
    bool string(string_t& v) override
    {
        if (guarda())
            doc.textos.append(v.data(), qsizetype(v.size()));
        return escalar();
    }
    bool binary(binary_t&) override { return escalar(""); }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return abre(true); }
    bool end_object() override { return fecha(); }
    bool start_array(std::size_t) override { return abre(false); }
    bool end_array() override { return fecha(); }
    bool parse_error(std::size_t posicao, const std::string&, const nlohmann::detail::exception&) override
    {
        erro = qsizetype(posicao);
        return false;
    }

    qsizetype erro = -1;

private:
    // Depth 0 is the top value, 1 an element of the top array, 2 a pair's value of an element object; a pair
    // whose position is not kept is counted with an empty text.
    bool par() const { return profundidade_ == 2 && objeto_; }
    bool guarda() const
    {
        if (!par() || forma_)
            return false;
        if (!guardados_)
            return true;
        const size_t k = size_t(doc.totalPares() - doc.inicios.back());
        return k < guardados_->size() && (*guardados_)[k];
    }
    // Whether the pair's number keeps the text it is written with.
    bool comoEscrito() const
    {
        const size_t k = size_t(doc.totalPares() - doc.inicios.back());
        return comoEscritos_ && k < comoEscritos_->size() && (*comoEscritos_)[k];
    }
    // A whole number's text as written: the parser has read one character past it (the one that ended it).
    QByteArrayView numeroEscrito() const
    {
        const qint64 fim = fluxo_.posicao() - 1;
        qint64 inicio = fim;
        while (fluxo_.guardado(inicio - 1) && fluxo_.em(inicio - 1) != '\0'
               && std::strchr("0123456789+-.eE", fluxo_.em(inicio - 1)))
            --inicio;
        return fluxo_.guardado(inicio) ? fluxo_.trecho(inicio, fim) : QByteArrayView();
    }
    // A scalar value; its text, when kept, already written to the end of the buffer by the caller.
    bool escalar()
    {
        if (profundidade_ == 0) {
            doc.lista = false;
        } else if (profundidade_ == 1) {
            if (doc.lista)
                elemento(false);
        } else if (par()) {
            fechaTexto();
        }
        return true;
    }
    bool escalar(const char* texto)
    {
        if (guarda())
            doc.textos.append(texto);
        return escalar();
    }
    template <typename Inteiro>
    bool inteiro(Inteiro v)
    {
        if (guarda() && comoEscrito()) {
            doc.textos.append(numeroEscrito());
        } else if (guarda()) {
            char digitos[24];
            const auto fim = std::to_chars(digitos, digitos + sizeof digitos, v).ptr;
            doc.textos.append(digitos, qsizetype(fim - digitos));
        }
        return escalar();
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
    bool abre(bool objeto)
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
        return true;
    }
    bool fecha()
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
        return true;
    }

    DocumentoJSON& doc;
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
    Json::sax_parse(Cursor{&fluxo}, Cursor{}, &coletor);
    if (coletor.erro >= 0)
        throw ForaDaSintaxeJSON{coletor.erro};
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
