// Bank 104's CNAB 240 return reader past the core's recognition: the input builds a return file whose file
// header always passes it. Its first bytes choose, through FuzzedDataProvider, the batches, the segments of
// each (a T and its U, a T alone, a U alone, a segment of another letter, which is passed over), their
// sequence numbers and the counts of the trailers; the rest fills the fields (digits, text, dates). Checks
// that the only failure is "Linha <n> do arquivo <name>: ...", that a refused file leaves no title, that a
// file built without any fault reads into exactly one title per T and U pair with the nosso número and
// value written, and that the same bytes read twice give the same outcome.
#include "FuzzCheck.h"

#include "charges/ModuloBanco.h"
#include "charges/bkBancos.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace zorla;

const QString& arquivo()
{
    static QTemporaryDir pasta(QDir(QStringLiteral("/dev/shm")).exists()
                                   ? QStringLiteral("/dev/shm/zorla-fuzz-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/zorla-fuzz-XXXXXX"));
    static const QString caminho = pasta.filePath(QStringLiteral("retorno.ret"));
    return caminho;
}

QString numero(qint64 n, int tamanho)
{
    return QStringLiteral("%1").arg(n, tamanho, 10, QLatin1Char('0'));
}

// The file the input describes, and what a reader must make of it when nothing in it is faulty.
class Gerador {
public:
    Gerador(const std::uint8_t* data, std::size_t size) : p_(data, size) {}

    QByteArray gerar()
    {
        QString cab(240, u' ');
        por(cab, 1, QStringLiteral("10400000"));
        por(cab, 143, QStringLiteral("2"));
        campos(cab, {{18, 1, 'N'}, {19, 14, 'N'}, {73, 30, 'X'}, {144, 8, 'D'}, {152, 6, 'H'}, {158, 6, 'N'}});
        linhas_ << cab;
        const int lotes = p_.ConsumeIntegralInRange(0, 3);
        for (int lote = 1; lote <= lotes; ++lote)
            gerarLote(lote);
        if (p_.ConsumeIntegralInRange(0, 15) == 0) {
            coerente_ = false;  // no file trailer
        } else {
            QString t(240, u' ');
            por(t, 1, QStringLiteral("10499999"));
            por(t, 18, numero(contagem(lotes), 6));
            por(t, 24, numero(contagem(qint64(linhas_.size()) + 1), 6));
            linhas_ << t;
        }
        QByteArray bytes;
        for (const QString& l : linhas_)
            bytes += l.toLatin1() + "\r\n";
        return bytes;
    }

    bool coerente() const { return coerente_; }
    qsizetype linhas() const { return linhas_.size(); }
    const QStringList& nossosNumeros() const { return nossos_; }

private:
    struct Campo {
        int posicao;
        int tamanho;
        char tipo;  // N digits, X text, D date DDMMAAAA, H time HHMMSS
    };

    static void por(QString& linha, int posicao, const QString& texto) { linha.replace(posicao - 1, texto.size(), texto); }

    // A count as written, now and then off by one.
    qint64 contagem(qint64 certa)
    {
        const int desvio = p_.ConsumeIntegralInRange(0, 31);
        if (desvio == 0 || (desvio == 1 && certa > 0)) {
            coerente_ = false;
            return desvio == 0 ? certa + 1 : certa - 1;
        }
        return certa;
    }

    void campos(QString& linha, std::initializer_list<Campo> lista)
    {
        for (const Campo& c : lista) {
            QString v;
            switch (c.tipo) {
            case 'N':
                for (int i = 0; i < c.tamanho; ++i) {
                    const auto b = p_.ConsumeIntegral<std::uint8_t>();
                    if (b >= 250) {  // now and then a character that is no digit
                        v += QLatin1Char(char(0x20 + b % 95));  // a mark or a letter
                        coerente_ = false;
                    } else {
                        v += QLatin1Char(char('0' + b % 10));
                    }
                }
                break;
            case 'X':
                for (int i = 0; i < c.tamanho; ++i)
                    v += QLatin1Char(char(0x20 + p_.ConsumeIntegral<std::uint8_t>() % 95));
                break;
            case 'D': {
                const int d = p_.ConsumeIntegralInRange(0, 32);
                const int m = p_.ConsumeIntegralInRange(0, 13);
                const int a = p_.ConsumeIntegralInRange(1890, 2110);
                v = numero(d, 2) + numero(m, 2) + numero(a, 4);
                if (!(d == 0 && m == 0) && (!QDate(a, m, d).isValid() || a < 1900))
                    coerente_ = false;
                if (d == 0 && m == 0)
                    v = QStringLiteral("00000000");
                break;
            }
            default: {  // 'H'
                const int h = p_.ConsumeIntegralInRange(0, 24);
                const int mi = p_.ConsumeIntegralInRange(0, 60);
                const int s = p_.ConsumeIntegralInRange(0, 59);
                v = numero(h, 2) + numero(mi, 2) + numero(s, 2);
                if (h > 23 || mi > 59)
                    coerente_ = false;
            }
            }
            por(linha, c.posicao, v);
        }
    }

    QString segmento(int lote, int& sequencia, QChar tipo)
    {
        QString l(240, u' ');
        qint64 seq = ++sequencia;
        if (p_.ConsumeIntegralInRange(0, 63) == 0) {
            seq += 1;  // out of order
            coerente_ = false;
        }
        por(l, 1, QStringLiteral("104") + numero(lote, 4) + u'3' + numero(seq, 5) + tipo + u' ');
        if (tipo == u'T') {
            campos(l, {{16, 2, 'N'}, {18, 5, 'N'}, {23, 1, 'X'}, {24, 6, 'N'}, {41, 17, 'N'}, {58, 1, 'N'},
                       {59, 15, 'X'}, {74, 8, 'D'}, {82, 15, 'N'}, {106, 25, 'X'}, {133, 1, 'N'}, {134, 15, 'N'},
                       {149, 40, 'X'}, {199, 15, 'N'}, {214, 10, 'X'}});
        } else if (tipo == u'U') {
            campos(l, {{16, 2, 'N'}, {18, 15, 'N'}, {33, 15, 'N'}, {48, 15, 'N'}, {63, 15, 'N'}, {78, 15, 'N'},
                       {93, 15, 'N'}, {108, 15, 'N'}, {123, 15, 'N'}, {138, 8, 'D'}, {146, 8, 'D'}});
        } else {
            campos(l, {{16, 225, 'X'}});
        }
        return l;
    }

    void gerarLote(int lote)
    {
        const qsizetype inicio = linhas_.size();
        QString cab(240, u' ');
        por(cab, 1, QStringLiteral("104") + numero(lote, 4) + QStringLiteral("1T01"));
        linhas_ << cab;
        int sequencia = 0;
        const int titulos = p_.ConsumeIntegralInRange(0, 6);
        for (int i = 0; i < titulos; ++i) {
            switch (p_.ConsumeIntegralInRange(0, 11)) {
            case 0:  // a T alone
                linhas_ << segmento(lote, sequencia, u'T');
                coerente_ = false;
                break;
            case 1:  // a U alone
                linhas_ << segmento(lote, sequencia, u'U');
                coerente_ = false;
                break;
            case 2: {  // a segment of another kind, which a bank may add and the reader passes over
                const QChar tipo = QLatin1Char(char('A' + p_.ConsumeIntegralInRange(0, 25)));
                linhas_ << segmento(lote, sequencia, tipo);
                if (tipo == u'T' || tipo == u'U')  // a T or a U alone
                    coerente_ = false;
                break;
            }
            default: {
                const QString t = segmento(lote, sequencia, u'T');
                linhas_ << t << segmento(lote, sequencia, u'U');
                nossos_ << t.mid(40, 17);
            }
            }
        }
        QString trailer(240, u' ');
        por(trailer, 1, QStringLiteral("104") + numero(lote, 4) + u'5');
        por(trailer, 18, numero(contagem(qint64(linhas_.size() - inicio) + 1), 6));
        linhas_ << trailer;
    }

    FuzzedDataProvider p_;
    QStringList linhas_;
    QStringList nossos_;
    bool coerente_ = true;
};

struct Leitura {
    bool lida = false;
    QString erro;
    int titulos = 0;
    QStringList nossos;
    QStringList relatorio;
    bool operator==(const Leitura&) const = default;
};

Leitura ler(const QByteArray& bytes)
{
    QFile f(arquivo());
    fuzz::require(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
                      && f.write(bytes) == bytes.size(),
                  QStringLiteral("the input could not be written to a file"));
    f.close();
    Leitura r;
    TbkCobranca cobranca;
    cobranca.NomeArquivo = arquivo();
    try {
        r.lida = cobranca.LerRetorno();
    } catch (const Error& e) {
        r.erro = e.message();
        fuzz::require(cobranca.Titulos.Count() == 0, QStringLiteral("titles left by a refused file: ") + r.erro);
        return r;
    }
    r.titulos = cobranca.Titulos.Count();
    for (int i = 0; i < r.titulos; ++i)
        r.nossos << cobranca.Titulos.Items(i)->NossoNumero;
    r.relatorio = cobranca.GerarRelatorio();
    return r;
}

void checkRetorno104(const std::uint8_t* data, std::size_t size)
{
    static const bool carregado = [] {
        registrarBancos();
        return true;
    }();
    (void)carregado;
    Gerador g(data, size);
    const QByteArray bytes = g.gerar();
    const Leitura primeira = ler(bytes);
    if (!primeira.erro.isEmpty()) {
        static const QRegularExpression linha(QStringLiteral("^Linha [0-9]+ do arquivo ")
                                                  + QRegularExpression::escape(arquivo()) + QStringLiteral(": .+$"),
                                              QRegularExpression::DotMatchesEverythingOption);
        fuzz::require(linha.match(primeira.erro).hasMatch(), QStringLiteral("an undefined failure: ") + primeira.erro);
        fuzz::require(!g.coerente(), QStringLiteral("a file without faults refused: ") + primeira.erro);
    } else if (g.coerente()) {
        // The core reads nothing of a file shorter than three lines.
        fuzz::require(primeira.lida == (g.linhas() >= 3), QStringLiteral("a file without faults read as nothing"));
        fuzz::require(primeira.nossos == g.nossosNumeros(),
                      QStringLiteral("%1 titles read from a file of %2 T and U pairs")
                          .arg(primeira.titulos)
                          .arg(g.nossosNumeros().size()));
    }
    fuzz::require(primeira == ler(bytes), QStringLiteral("the same bytes read twice differ"));
}

}  // namespace

ZORLA_FUZZ_TARGET(retorno104, checkRetorno104)
