#include "import/LeituraJSON.h"

#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace zorla {

namespace {

// A byte iterator that tells how far the parser has read: the text of a nested value is cut from the file
// between its opening and closing characters, which the parser reads last before their events.
struct Cursor {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p = nullptr;
    const char** lido = nullptr;

    reference operator*() const { return *p; }
    Cursor& operator++()
    {
        *lido = ++p;
        return *this;
    }
    Cursor operator++(int)
    {
        Cursor antes = *this;
        ++*this;
        return antes;
    }
    bool operator==(const Cursor& o) const { return p == o.p; }
    bool operator!=(const Cursor& o) const { return p != o.p; }
};

using Json = nlohmann::json;

class Coletor : public nlohmann::json_sax<Json> {
public:
    Coletor(DocumentoJSON& d, const char** lido) : doc(d), lido_(lido) {}

    bool null() override { return escalar(u"null"); }
    bool boolean(bool v) override { return escalar(v ? u"true" : u"false"); }
    bool number_integer(number_integer_t v) override { return inteiro(v); }
    bool number_unsigned(number_unsigned_t v) override { return inteiro(v); }
    bool number_float(number_float_t v, const string_t&) override { return escalar(fmt::floatToStr(v)); }
    bool string(string_t& v) override
    {
        if (guarda())
            acrescentaUtf8(v.data(), qsizetype(v.size()));
        return escalar();
    }
    bool binary(binary_t&) override { return escalar(QStringView()); }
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
    // Depth 0 is the top value, 1 an element of the top array, 2 a pair's value of an element object.
    bool guarda() const { return profundidade_ == 2 && objeto_; }
    // A scalar value; its text, when kept, already written to the end of the buffer by the caller.
    bool escalar()
    {
        if (profundidade_ == 0) {
            doc.lista = false;
        } else if (profundidade_ == 1) {
            if (doc.lista)
                elemento(false);
        } else if (guarda()) {
            fechaTexto();
        }
        return true;
    }
    bool escalar(QStringView texto)
    {
        if (guarda())
            doc.textos.append(texto);
        return escalar();
    }
    template <typename Inteiro>
    bool inteiro(Inteiro v)
    {
        if (guarda()) {
            char digitos[24];
            const auto fim = std::to_chars(digitos, digitos + sizeof digitos, v).ptr;
            doc.textos.append(QLatin1StringView(digitos, qsizetype(fim - digitos)));
        }
        return escalar();
    }
    // UTF-8 text at the end of the buffer as QString::fromUtf8 reads it; plain ASCII, the usual value,
    // widened without a string of its own.
    void acrescentaUtf8(const char* p, qsizetype n)
    {
        if (std::all_of(p, p + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            doc.textos.append(QLatin1StringView(p, n));
        else
            doc.textos.append(QString::fromUtf8(p, n));
    }
    // The text written since the last one ends a pair.
    void fechaTexto()
    {
        doc.trechos.emplace_back(inicioTexto_, doc.textos.size() - inicioTexto_);
        inicioTexto_ = doc.textos.size();
    }
    void elemento(bool objeto)
    {
        if (!objeto && doc.naoObjeto < 0)
            doc.naoObjeto = doc.elementos;
        ++doc.elementos;
    }
    bool abre(bool objeto)
    {
        if (profundidade_ == 0) {
            doc.lista = !objeto;
        } else if (profundidade_ == 1 && doc.lista) {
            elemento(objeto);
            objeto_ = objeto && doc.naoObjeto < 0;
        } else if (profundidade_ == 2 && objeto_) {
            inicioAninhado_ = *lido_ - 1;
        }
        ++profundidade_;
        return true;
    }
    bool fecha()
    {
        --profundidade_;
        if (profundidade_ == 1 && objeto_) {
            doc.inicios.push_back(doc.totalPares());
            objeto_ = false;
        } else if (guarda()) {
            acrescentaUtf8(inicioAninhado_, qsizetype(*lido_ - inicioAninhado_));
            fechaTexto();
        }
        return true;
    }

    DocumentoJSON& doc;
    const char** lido_;
    int profundidade_ = 0;
    bool objeto_ = false;  // inside an element object that is kept
    const char* inicioAninhado_ = nullptr;
    qsizetype inicioTexto_ = 0;  // where the pair being read starts in the buffer
};

bool continuacao(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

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

DocumentoJSON LeDocumentoJSON(const QByteArray& utf8)
{
    DocumentoJSON doc;
    const char* inicio = utf8.constData();
    const char* fim = inicio + utf8.size();
    const char* lido = inicio;
    Coletor coletor(doc, &lido);
    Json::sax_parse(Cursor{inicio, &lido}, Cursor{fim, &lido}, &coletor);
    if (coletor.erro >= 0) {
        // The parser counts the character it stopped on; the place is that character's line and column.
        const qsizetype ate = std::clamp<qsizetype>(coletor.erro, 1, std::max<qsizetype>(1, utf8.size()));
        qsizetype linha = 1, coluna = 0;
        for (qsizetype i = 0; i < ate && i < utf8.size(); ++i) {
            const char c = inicio[i];
            if (c == '\n' || (c == '\r' && (i + 1 >= utf8.size() || inicio[i + 1] != '\n'))) {
                ++linha;
                coluna = 0;
            } else if (c != '\r' && !continuacao(c)) {
                ++coluna;
            }
        }
        throw ErroSintaxeJSON(linha, std::max<qsizetype>(coluna, 1));
    }
    return doc;
}

}  // namespace zorla
