#pragma once
// Medians of the repetitions of a reading: of its times, and of each of its phases apart, so that no figure
// printed is a single repetition's.

#include "../Razoes.h"

#include "import/engine/MotorLeitura.h"

#include <vector>

namespace benchpg {

// Each phase the median of that phase over the repetitions (the phases of one result need not come from one
// repetition, so they need not add up to the reading's median).
inline zorla::TemposLeitura medianas(const std::vector<zorla::TemposLeitura>& tempos)
{
    const auto de = [&tempos](qint64 zorla::TemposLeitura::*fase) {
        std::vector<double> v;
        for (const zorla::TemposLeitura& t : tempos)
            v.push_back(double(t.*fase));
        return qint64(mediana(std::move(v)));
    };
    zorla::TemposLeitura m;
    for (qint64 zorla::TemposLeitura::*fase :
         {&zorla::TemposLeitura::varredura, &zorla::TemposLeitura::decodificacao, &zorla::TemposLeitura::analise, &zorla::TemposLeitura::travas,
          &zorla::TemposLeitura::consultas, &zorla::TemposLeitura::emissao, &zorla::TemposLeitura::conversao,
          &zorla::TemposLeitura::gravacao, &zorla::TemposLeitura::confirmacao, &zorla::TemposLeitura::envio})
        m.*fase = de(fase);
    m.linhas = tempos.empty() ? 0 : tempos.back().linhas;
    return m;
}

}  // namespace benchpg
