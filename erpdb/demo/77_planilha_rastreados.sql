-- The traced-pieces spreadsheet: order 53, an open slaughter receipt of BOI DOURADO (SIF 2145; type "A",
-- Seq/Banda on, habilitação 501) without pieces, ready for "Importar Planilha". tools/demo writes the
-- supplier's spreadsheet of twenty pieces (demo-out/planilhas/demo_rastreados.ods) with
-- tests/support/make_sheets.py; its species, age bands, breeds, products and disqualification are those of
-- 75_rastreabilidade.sql.
insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, hora_inicio, usuario_inicio, tipo_documento, impresso,
  codigo_almoxarifado, liberada_recepcao, origem, tipo_rastreabilidade, paletizar, utiliza_recepcao_forma_entrada,
  utiliza_rastreabilidade_abate, utiliza_sequencia_peca_banda, id_destino_abate, certificado_sanitario,
  tipo_certificado) values
  (53, 1, 2001, '1', current_date, 'C', 'B', 5301, current_date + time '07:20', 'DEMO', 'NF', 0, 11, 0, 'M', 'A', 0, 0,
   1, 1, 501, '778830', 'GT');
