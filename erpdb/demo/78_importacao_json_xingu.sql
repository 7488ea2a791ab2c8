-- An open order of COOPERATIVA DO XINGU (supplier 207, JSON layout 7) for note 1588, with its key and
-- warehouse and no import yet: the tour's "Importar" creates its import and reads 34_XINGU_NF1588.JSON into it.
insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, chave_acesso_nfe, hora_inicio, usuario_inicio,
  sequencial_transportadora, placa_veiculo, tipo_documento, impresso, codigo_almoxarifado, liberada_recepcao,
  data_liberacao_recepcao, usuario_liberacao_recepcao, data_encerramento, usuario_encerramento, origem,
  tipo_rastreabilidade, paletizar, utiliza_recepcao_forma_entrada, utiliza_rastreabilidade_abate,
  utiliza_sequencia_peca_banda, id_importacao_produto, id_layout_arquivo_exp_rec) values
  (45, 1, 2007, '1', current_date, 'C', 'L', 1588, '51261209384617000122550010000015881100001580',
   current_date + time '07:40', 'DEMO', 401, 'QBC2045', 'NF', 0, 12, 0, null, null, null, null, 'M', 'P',
   0, 0, 0, 0, null, null);

-- New imports, their files and boxes take keys after the samples'.
select setval('zorla_ven.sq_importacao_produto',
              greatest(100, (select max(id_importacao_produto) from zorla_ven.importacao_produto))::bigint);
select setval('zorla_ven.sq_importacao_produto_arquivo',
              greatest(100, (select max(id_importacao_produto_arquivo) from zorla_ven.importacao_produto_arquivo))::bigint);
select setval('zorla_ven.sq_importacao_produto_item',
              greatest(1000, (select max(id_importacao_produto_item) from zorla_ven.importacao_produto_item))::bigint);
