#include "printing/layouts/twobranch/TwoBranchLayout.h"

#include "framework/Rotinas.h"
#include "platform/Error.h"
#include "printing/engine/U_RotinasImpressao.h"

#include <algorithm>

namespace zorla::twobranch {

using layout::FrameContext;
using layout::FrameOccasion;

namespace {

constexpr int MaxLinhasObservacao = 8;

// The frame of one variant: the member's table, its vehicle rows on the member's plate column.
std::vector<Posicao> montaQuadro(const Variante& v, const MemberTable& m)
{
    std::vector<Posicao> linhas = v.quadro;
    for (Posicao& p : linhas)
        if (p.campo == Campo::Veiculo && p.texto.isEmpty())
            p.texto = m.colunaPlaca;
    return linhas;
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
        // Step 1: the edible check of the products invoiced for the order, on the row the host left current,
        // before the report moves.
        const bool comestivel = PedidoComestivel(form_, m_.programaComestivel);
        if (m_.tamanho && !m_.tamanho->antesDaVerificacao)
            ajustaPagina(impressora_, *m_.tamanho);

        // Step 2: the variant the check chooses, its first item line and the report's first row.
        const Variante& v = comestivel ? m_.comestivel : m_.outra;
        v_ = &v;
        d_ = v.S;
        relatorio_.first();

        // Step 3: the header values and the page frame of the variant.
        consignatarioPrimeira_ = layout::Texto(relatorio_, u"CONSIGNATARIO");
        destinoPrimeira_ = layout::Texto(relatorio_, u"DESTINO");
        valores_.consignatario = layout::Cabecalho(form_.edit_consignatario(), relatorio_, u"CONSIGNATARIO");
        valores_.remetente = m_.remetenteFixo.isEmpty()
                                 ? layout::Cabecalho(form_.edit_remetente(), relatorio_, u"REMETENTE")
                                 : m_.remetenteFixo;
        valores_.embarcador = embarcadorCabecalho(comestivel);
        const DataPadrao fonte = comestivel ? m_.dataComestivel : m_.dataOutra;
        valores_.data = layout::DataEmissao(form_, [this, fonte] {
            return fonte == DataPadrao::Hoje ? layout::Hoje() : layout::Data(relatorio_, u"DATA_EMISSAO");
        });
        quadro_ = montaQuadro(v, m_);
        leRamo_ = std::any_of(quadro_.begin(), quadro_.end(), [](const Posicao& p) { return quadro::leRamo(p); });

        // Step 4: the observation read and its lines reserved at the foot of the item area.
        observacao_ = observacao();
        reserva(observacao_);

        // Step 5: the entry lots stamped once, for the members that stamp them once.
        if (m_.marcacao == Marcacao::UmaVez)
            marcaLotes();

        // Step 6: the items, a new page when the free item lines are used up; the first page's observation
        // once the items reach its reserved lines.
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

        // Step 7.1: the observation read again where the first page did not print it. After the first-page
        // observation the text holds what did not fit in its b lines. With no line reserved (b = 0) nothing
        // went out on the first page, however many items there were.
        if (c_ != R - b_ || b_ == 0) {
            observacao_ = observacao();
            if (b_ == 0 && !observacao_.isEmpty())
                reserva(observacao_);
        }
        // Step 7.2: the completion: fillers down to the reserved lines and the rest of the observation, over
        // further pages where needed.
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
        // Step 7.3: the last frame.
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
        layout::escreve(impressora_, d_, v_->colPeso + s, layout::Peso(peso), layout::ImpF64, layout::Especie::Valor);
        layout::escreve(impressora_, d_, v_->colQuantidade + s, layout::Quantidade(quantidade), layout::ImpF64,
                        layout::Especie::Valor);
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
        quadro::imprime(impressora_, quadro_, ctx, valores_, m_.deslocamento);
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
    std::vector<Posicao> quadro_;
    quadro::Valores valores_;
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
