#pragma once
// What the reading engine (MotorLeitura.h) asks of the format whose file it reads: the built-in layouts
// (FormatoEmbutido.h) and the user layouts of formats T, P, E, F and J (FormatoUsuario.h). The engine runs the
// passes of every reading, in order, and owns what they share: the transaction, the file opened once and read
// in pieces, the progress, the text's sending, the claims and lookups of the keys, the storing and the failure
// path. A format answers only what is its own: how its file becomes lines (or objects), its structural rule,
// how a line becomes the values its checks read, and the item rows it stores.
//
// A format's hooks run on the reading's thread, one reading at a time; what a hook throws is the reading's
// failure (a zorla::Error's text in the "Erro" box), and the PassoLeitura it is given ends the reading in the
// engine's own ways (a refusal, a stop's box).

#include "import/engine/ProgressoImportacao.h"
#include "import/engine/TextoEmPartes.h"
#include "import/readers/AnaliseTrechos.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorla {

class ArquivoAberto;

// The file's stored text, piece by piece (EnvioPartesArquivo's source).
using PartesTexto = std::function<std::optional<QByteArray>()>;

// What the engine lends a format while a pass runs.
class PassoLeitura {
public:
    virtual ~PassoLeitura() = default;
    // A row of the inconsistency list.
    virtual void Grava(const Inconsistencia& i) = 0;
    virtual ProgressoImportacao& Progresso() = 0;
    // Keys per chunk of lookups and lines per stretch of the checks; bytes per piece of the file's text.
    virtual int Lote() const = 0;
    virtual qsizetype Parte() const = 0;
    // Refuses the file: the path selected, the status cleared, the bar at 0, then `texto` in the "Erro" box.
    [[noreturn]] virtual void Recusa(const QString& texto) = 0;
    // A structural stop: its box shown with nothing of the reading held (the sending given up, the transaction
    // rolled back first), and no other box.
    [[noreturn]] virtual void Para(const QString& texto) = 0;
    // The file's text starts going to the server now, beside the checks (`divide`: they take half of the
    // processors meanwhile). Without this call, the engine sends PartesDoTexto once the structure has passed.
    // `tamanho`, where given, tells the bytes of the whole text (the pieces' sum), asked once on the sending's
    // thread before its first piece (EnvioPartesArquivo).
    virtual void EnviaTexto(PartesTexto partes, bool divide, std::function<qsizetype()> tamanho = {}) = 0;
    // Whether the file's text was sent before this pass.
    virtual bool TextoEnviado() const = 0;
};

// The item rows of a file, as the copy into the item table takes them: one row per line (or object), in order.
struct ItensLeitura {
    std::vector<int> linhas;    // each row's line as the format's rows number it
    std::vector<int> produtos;  // each row's product code, an index into codigos; empty: no product column (0)
    QStringList codigos;        // the codes as the lookups compare them (ChaveComparada), each once
};

// What a format states as data.
struct RegrasFormato {
    QString extensao;          // as ExtensaoArquivo gives it (".TXT")
    int primeiraLinha = 1;     // the number its rows give the file's first line (or first object)
    QString inconsistencias;   // the box of a file refused by its rows
    QString posicaoProduto;    // the position of the row of a code no longer mapped when the items are stored
    QString posicaoCaixa;      // the position of the box number's rows
    QString registros = QStringLiteral("linhas");  // what its rows number: "linhas", or "objetos" (JSON)
    bool caixasDoFornecedor = false;   // the box rule looks only at the supplier's imports
    bool progressoNaGravacao = false;  // the bar follows the storing of the items
    bool enviaAntesDaEstrutura = false;  // the text goes as soon as the lines are counted, before pass 2
    std::optional<double> idLayout;    // the file row's layout; none: the import header's
};

// Which lookup a chunk of keys went to.
enum class ConsultaChave { Caixa, Produto, Fornecedor, Especie, Idade };

class FormatoLeitura {
public:
    virtual ~FormatoLeitura() = default;

    virtual const RegrasFormato& Regras() const = 0;

    // Before the reading's transaction: what the format reads of the database first (the user layouts' field
    // list). After the reading, by every path: what it holds let go.
    virtual void Prepara() {}
    virtual void Encerra() {}

    // Open and scan: the structural rule of one line over the file read piece by piece before it is loaded
    // (MotorLeitura::Varre); empty for a format that reads its file in pieces itself (Carrega).
    virtual RegraLinha RegraDaLinha() const { return {}; }
    // The file loaded: its lines (or objects) counted, pass 1's. A file mixing encodings is refused here.
    virtual qsizetype Carrega(const std::shared_ptr<const ArquivoAberto>& arquivo, PassoLeitura& passo,
                              qint64& carregados) = 0;
    // Pass 2, the structure: its rows and its stop (PassoLeitura::Para), the bar moved past the lines passed.
    virtual void Estrutura(PassoLeitura& passo) = 0;
    // Once the structure has let the file through: the items it holds (its lines, or its JSON list's elements). A
    // file with none is refused as empty.
    virtual qsizetype Registros() const = 0;
    // The stored text, where Carrega did not send it: once the lines are counted (enviaAntesDaEstrutura), else
    // once the structure has let the file through.
    virtual PartesTexto PartesDoTexto(qsizetype parte) = 0;

    // Pass 3 without the server: the keys the checks look up, each once, and the rows that refuse the file
    // before any lookup (a NUL, or a character nobody sees, in a key). May start pass 4's conversions beside it.
    virtual ColetaConteudo Coleta(PassoLeitura& passo) = 0;
    // A chunk of lookups the server refused (`valores` its keys): a format that names where the refused value
    // stands refuses the file with that (PassoLeitura::Recusa); else the failure goes on as it came.
    virtual void RecusaDaConsulta(const std::exception& e, ConsultaChave consulta, const QStringList& valores,
                                  PassoLeitura& passo)
    {
    }
    // Pass 3 with the lookups answered: its rows in line order, the bar a step a line. A value that does not
    // convert stops the reading (a zorla::Error, or PassoLeitura::Recusa).
    virtual void Emite(RespostasTabela& respostas, PassoLeitura& passo) = 0;

    // Pass 4: the item rows, every line converted (a value that does not convert stops the reading here, with
    // nothing stored).
    virtual const ItensLeitura& Itens(PassoLeitura& passo) = 0;
    // Whether the file is still the one read (a format whose text is read again for its sending).
    virtual bool Conferido() { return true; }
    // The copy into the item table: its statement (the item's key and the file's first, then the columns the
    // rows write), and the rest of row `i` after the two keys and their tabs, the product's key given
    // (its line feed included).
    virtual QString SqlCopia() const = 0;
    virtual void LinhaCopia(QByteArray& dados, size_t i, QByteArrayView sequencial) const = 0;
    // Where a row the copy refused stands: "\rLinha 5, campo X", named by the file's line and the column (or
    // the layout field that fills it; none named: the line alone).
    virtual QString LugarDaLinha(int linha, const QString& coluna) const = 0;

    // Stops and waits for what runs beside the reading (conversions): on every path, before the transaction
    // ends.
    virtual void Solta() {}
};

}  // namespace zorla
