#include "printing/layouts/twobranch/TwoBranchLayout.h"

#include "framework/Rotinas.h"
#include "platform/Error.h"
#include "platform/format/Text.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla::twobranch {

using layout::FrameContext;
using layout::FrameOccasion;

namespace {

constexpr int MaxLinhasObservacao = 8;

// The header values, read once from the first row.
struct Cabecalho {
    QString consignatario, remetente, embarcador;
    QDateTime dataEmissao;
};

// The footer's date on one frame: the issue date, or today's by the branch and the occasion.
std::function<QDateTime(const FrameContext&)> dataDoQuadro(Regra regra, const QDateTime& emissao)
{
    return [regra, emissao](const FrameContext& c) {
        const bool emissaoNoRamo = c.imprimeDados == 1 ||
                                   (regra == Regra::HojeForaDoRamoUmEmPaginaCheia &&
                                    c.occasion == FrameOccasion::LastFrame);
        if ((regra == Regra::HojeForaDoRamoUm || regra == Regra::HojeForaDoRamoUmEmPaginaCheia) && !emissaoNoRamo)
            return layout::Hoje();
        return emissao;
    };
}

// The first `corte` characters of the text (0: all of it).
QString corta(const QString& texto, int corte)
{
    return corte > 0 ? fmt::leftChars(texto, corte) : texto;
}

// Whether a row split by the text's source prints: SoDoEdit when the edit holds a text, SemEdit when not.
bool porOrigem(Regra regra, const host::EditControl& edit)
{
    if (regra == Regra::SoDoEdit)
        return !edit.text().isEmpty();
    if (regra == Regra::SemEdit)
        return edit.text().isEmpty();
    return true;
}

// Whether the rule reads the footer branch.
bool leRamo(Regra regra)
{
    return regra == Regra::HojeForaDoRamoUm || regra == Regra::HojeForaDoRamoUmEmPaginaCheia;
}

// The frame of one variant as a table of rows over the shared value rules.
std::vector<layout::FrameRow> montaQuadro(const Variante& v, const MemberTable& m, const Cabecalho& h)
{
    std::vector<layout::FrameRow> rows;
    rows.reserve(v.quadro.size());
    for (const Posicao& p : v.quadro) {
        layout::FrameRow row{p.linha, p.coluna, layout::ImpF64, {}, p.colunas};
        const auto texto = [&row](auto f) { row.text = f; };
        switch (p.campo) {
        case Campo::Notas:
            texto([](const FrameContext& c) -> std::optional<QString> { return layout::Notas(c.form); });
            row.separador = layout::SeparadorNotas;
            break;
        case Campo::Serie:
            texto([](const FrameContext& c) -> std::optional<QString> { return c.form.edSerie().text(); });
            break;
        case Campo::PesoTotal:
            texto([](const FrameContext& c) -> std::optional<QString> { return layout::Peso(c.pesoPagina); });
            break;
        case Campo::QuantidadeTotal:
            texto([](const FrameContext& c) -> std::optional<QString> {
                return layout::Quantidade(c.quantidadePagina);
            });
            break;
        case Campo::Temperatura:
            texto([](const FrameContext& c) { return layout::Temperatura(c.form); });
            row.separador = layout::SeparadorGrau;
            break;
        case Campo::PontoEmbarque:
            texto([](const FrameContext& c) -> std::optional<QString> {
                return layout::Transferencia(c.form, c.form.edtPontoEmbarque(),
                                             layout::Texto(c.form.Q_RelatorioFrig(), u"PONTO_EMBARQUE"));
            });
            break;
        case Campo::Remetente:
            texto([remetente = h.remetente](const FrameContext& c) -> std::optional<QString> {
                return layout::Transferencia(c.form, c.form.edtRemetente(), remetente);
            });
            break;
        case Campo::Marca:
            texto([](const FrameContext& c) -> std::optional<QString> {
                return layout::Transferencia(c.form, c.form.edtMarca(),
                                             layout::Texto(c.form.Q_RelatorioFrig(), u"MARCA"));
            });
            break;
        case Campo::Consignatario:
            texto([consignatario = corta(h.consignatario, p.corte), regra = p.regra,
                   corte = p.corte](const FrameContext& c) -> std::optional<QString> {
                const host::EditControl& edit = c.form.edit_consignatario();
                if (!porOrigem(regra, edit))
                    return std::nullopt;
                if (regra == Regra::SoDoEdit)
                    return corta(edit.text(), corte);
                return layout::ComDiversos(c.form, edit, consignatario);
            });
            break;
        case Campo::Origem:
            texto([sif = p.regra == Regra::SemEdtSif ? layout::ComEdtSif::Nao : layout::ComEdtSif::Sim](
                      const FrameContext& c) -> std::optional<QString> { return layout::Origem(c.form, sif); });
            break;
        case Campo::Embarcador:
            texto([embarcador = h.embarcador](const FrameContext& c) -> std::optional<QString> {
                return layout::Transferencia(c.form, c.form.edtEmbarcador(), embarcador);
            });
            break;
        case Campo::Veiculo:
            texto([placa = m.colunaPlaca](const FrameContext& c) -> std::optional<QString> {
                return QStringLiteral("ROD: ") + layout::Texto(c.form.Q_RelatorioFrig(), placa);
            });
            row.separador = layout::SeparadorRod;
            break;
        case Campo::Destino:
            texto([regra = p.regra](const FrameContext& c) -> std::optional<QString> {
                if (!porOrigem(regra, c.form.edit_destino()))
                    return std::nullopt;
                return layout::ComDiversos(c.form, c.form.edit_destino(),
                                           layout::Texto(c.form.Q_RelatorioFrig(), u"DESTINO"));
            });
            break;
        case Campo::HoraLacre:
            texto([regra = p.regra](const FrameContext& c) {
                if (regra == Regra::LacreXXXXXX)
                    return layout::HoraLacre(c.form, layout::Lacre::Substituto, QStringLiteral("XXXXXX"));
                return layout::HoraLacre(c.form);
            });
            break;
        case Campo::NumeroLacre:
            texto([](const FrameContext& c) -> std::optional<QString> {
                return layout::Texto(c.form.Q_RelatorioFrig(), u"NUMERO_LACRE");
            });
            break;
        case Campo::Vias:
            texto([](const FrameContext& c) { return layout::NumeroVias(c.form); });
            break;
        case Campo::Cidade:
            texto([](const FrameContext& c) -> std::optional<QString> {
                return layout::Cidade(layout::Texto(c.form.Q_Empresa(), u"CIDADE"));
            });
            break;
        case Campo::Dia:
            texto([data = dataDoQuadro(p.regra, h.dataEmissao)](const FrameContext& c) -> std::optional<QString> {
                return layout::Dia(data(c));
            });
            break;
        case Campo::Mes:
            texto([data = dataDoQuadro(p.regra, h.dataEmissao)](const FrameContext& c) -> std::optional<QString> {
                return layout::Mes(data(c));
            });
            break;
        case Campo::Ano:
            texto([data = dataDoQuadro(p.regra, h.dataEmissao),
                   digitos = p.regra == Regra::AnoDoisDigitos ? layout::Ano::Dois : layout::Ano::Quatro](
                      const FrameContext& c) -> std::optional<QString> { return layout::AnoDe(data(c), digitos); });
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ajustaPagina(textprint::TextPagePrinter& impressora, const TamanhoPagina& t)
{
    impressora.setTamanhoQteLinhas(t.linhas);
    impressora.setTamanhoQteColunas(t.colunas);
    impressora.setTamanhoQteLPP(t.lpp);
    impressora.setFonteTamanhoPadrao(t.pitch);
    impressora.setPaperLines(t.linhasPapel);
}

// One print: the working values and the steps that use them.
class Impressao {
public:
    Impressao(TF_CertificadoInspecao& form, const MemberTable& m)
        : form_(form), m_(m), relatorio_(form.Q_RelatorioFrig()), impressora_(form.RDprint1())
    {
    }

    void executa()
    {
        if (m_.tamanho && m_.tamanho->antesDaVerificacao)
            ajustaPagina(impressora_, *m_.tamanho);
        // Step 1: on the row the host left current, before the report moves.
        const bool comestivel = PedidoComestivel(form_, m_.programaComestivel);
        if (m_.tamanho && !m_.tamanho->antesDaVerificacao)
            ajustaPagina(impressora_, *m_.tamanho);

        // Step 2.
        const Variante& v = comestivel ? m_.comestivel : m_.outra;
        v_ = &v;
        d_ = v.S;
        relatorio_.first();

        // Step 3.
        consignatarioPrimeira_ = layout::Texto(relatorio_, u"CONSIGNATARIO");
        destinoPrimeira_ = layout::Texto(relatorio_, u"DESTINO");
        Cabecalho h;
        h.consignatario = layout::Cabecalho(form_.edit_consignatario(), relatorio_, u"CONSIGNATARIO");
        h.remetente = m_.remetenteFixo.isEmpty()
                          ? layout::Cabecalho(form_.edit_remetente(), relatorio_, u"REMETENTE")
                          : m_.remetenteFixo;
        h.embarcador = embarcadorCabecalho(comestivel);
        const DataPadrao fonte = comestivel ? m_.dataComestivel : m_.dataOutra;
        h.dataEmissao = layout::DataEmissao(form_, [this, fonte] {
            return fonte == DataPadrao::Hoje ? layout::Hoje() : layout::Data(relatorio_, u"DATA_EMISSAO");
        });
        quadro_ = montaQuadro(v, m_, h);
        for (const layout::FrameRow& row : quadro_)
            if (row.dependsOnBranch())
                leRamo_ = true;
        for (const Posicao& p : v.quadro)
            if (leRamo(p.regra))
                leRamo_ = true;

        // Step 4.
        observacao_ = observacao();
        reserva(observacao_);

        // Step 5.
        if (m_.marcacao == Marcacao::UmaVez)
            marcaLotes();

        // Step 6.
        const int S = v.S, R = v.R;
        while (!relatorio_.eof()) {
            ++c_;
            if (m_.marcacao == Marcacao::CadaItem)
                marcaLotes();
            if (c_ + b_ > R && d_ - S == R)
                novaPagina(FrameOccasion::ItemPageEnd);
            imprimeItem();
            relatorio_.next();
            ++d_;
            // This family sets no initial consignee or destination: the first row's stand for them.
            form_.VerificaDiversos(consignatarioPrimeira_, destinoPrimeira_);
            if (c_ == R - b_)
                while (!observacao_.isEmpty() && d_ > e_ && d_ - S < R)
                    imprimeFatia();
        }

        // Step 7.1. After the first-page observation the text holds what did not fit in its b lines. With
        // no line reserved (b = 0) nothing went out on the first page, however many items there were.
        if (c_ != R - b_ || b_ == 0) {
            observacao_ = observacao();
            if (b_ == 0 && !observacao_.isEmpty())
                reserva(observacao_);
        }
        // Step 7.2.
        while (!observacao_.isEmpty() || d_ - S < R) {
            if (d_ - S >= R) {
                novaPagina(FrameOccasion::CompletionPageEnd);
                if (b_ > 0)
                    e_ = S + R - 1 - b_;
            } else if (d_ <= e_) {
                layout::escreve(impressora_, d_, v.colPreenchimento + m_.deslocamento,
                                ReplicaCaractere(v.preenchimento, v.qtdePreenchimento));
                ++d_;
            } else {
                imprimeFatia();
            }
        }
        // Step 7.3.
        imprimeQuadro(FrameOccasion::LastFrame);
    }

private:
    QString embarcadorCabecalho(bool comestivel)
    {
        if (!comestivel && !m_.embarcadorOutra.empty()) {
            const double empresa = layout::Numero(relatorio_, u"CODIGO_EMPRESA");
            for (const EmbarcadorDaEmpresa& e : m_.embarcadorOutra)
                if (empresa == e.empresa)
                    return e.nome;
        }
        return layout::Cabecalho(form_.edit_embarcador(), relatorio_, u"EMBARCADOR");
    }

    QString observacao()
    {
        const QString memo = form_.Memo1().text();
        const QString obs = layout::Texto(relatorio_, u"OBSERVACAO_CERTIFICADO");
        return layout::Trim((m_.memoSemAparar ? memo : layout::Trim(memo)) + QLatin1Char(' ') + obs);
    }

    void reserva(const QString& texto)
    {
        b_ = linhasReservadas(texto.size(), v_->L);
        e_ = v_->S + v_->R - 1 - b_;
    }

    void marcaLotes() { MarcaLotesEntradaItem(form_, m_.programaLotes, m_.programaLotesUpdate); }

    void imprimeItem()
    {
        const int s = m_.deslocamento;
        layout::escreve(impressora_, d_, v_->colDescricao + s, layout::Texto(relatorio_, u"DESCRICAO"));
        const double peso = layout::Numero(relatorio_, u"PESO");
        const double quantidade = layout::Numero(relatorio_, u"QUANTIDADE");
        layout::escreve(impressora_, d_, v_->colPeso + s, layout::Peso(peso));
        layout::escreve(impressora_, d_, v_->colQuantidade + s, layout::Quantidade(quantidade));
        layout::escreve(impressora_, d_, v_->colNatureza + s, layout::Texto(relatorio_, u"NATUREZA_VOLUME"));
        quantidade_ += quantidade;
        peso_ += peso;
    }

    void imprimeFatia()
    {
        layout::escreve(impressora_, d_, v_->colFatia + m_.deslocamento, layout::Fatia(form_, observacao_, v_->L));
        ++d_;
    }

    void imprimeQuadro(FrameOccasion ocasiao)
    {
        const int ramo = leRamo_ ? int(layout::Numero(form_.Q_Verifica_Imprime_Dados(), u"IMPRIME_DADOS_CERTIFICADO")) : 0;
        const FrameContext ctx{form_, ocasiao, ramo, peso_, quantidade_};
        layout::printFrame(impressora_, quadro_, ctx, m_.deslocamento);
    }

    void novaPagina(FrameOccasion ocasiao)
    {
        imprimeQuadro(ocasiao);
        impressora_.NovaPagina();
        d_ = v_->S;
        peso_ = 0;
        quantidade_ = 0;
    }

    TF_CertificadoInspecao& form_;
    const MemberTable& m_;
    db::Query& relatorio_;
    textprint::TextPagePrinter& impressora_;
    const Variante* v_ = nullptr;
    std::vector<layout::FrameRow> quadro_;
    bool leRamo_ = false;
    QString observacao_;
    QString consignatarioPrimeira_, destinoPrimeira_;
    int b_ = 0, e_ = 0, c_ = 0, d_ = 0;
    double peso_ = 0, quantidade_ = 0;
};

}  // namespace

int linhasReservadas(qsizetype n, int L)
{
    if (n <= 0)
        return 0;
    return int(std::min<qsizetype>((n + L - 1) / L, MaxLinhasObservacao));
}

void run(TF_CertificadoInspecao* form, const MemberTable& membro)
{
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    Impressao(*form, membro).executa();
}

}  // namespace zorla::twobranch
