-- Sample data for pallets: pallet models with and without a label layout (one of standard quantity 0), a ZPL
-- template whose query reads the pallet and its product (and one without novo_layout = 1, which prints nothing),
-- and order 74: open, of BOI DOURADO, NF-e 78100 (key 51261233009911002506550010000781001100781000),
-- palletized on model 1, with programmed maminha, acem and cupim that the NF-e brings in kilograms.
-- "Gerar Pallets" on order 74 prints the labels on the demo's label printer ZEBRA_DEMO (demo-out/labels/).

insert into zorla_pcp.modelo_pallet (id_modelo_pallet, descricao, tipo, desmontar_pallet, id_layout_pallet,
  id_layout_caixa, quantidade_padrao, quantidade_minima, quantidade_maxima, codigo_cliente, tara_pallet, tara_rack,
  tara_stretch, tara_cantoneira) values
  (1, 'PALETE PBR 40 CAIXAS', 'P', 1, 7401, 0, 40, 30, 48, 0, 25, 0, 0.4, 0.6),
  (2, 'PALETE PBR 60 CAIXAS', 'P', 1, 7401, 0, 60, 45, 64, 0, 25, 0, 0.5, 0.6),
  (3, 'PALETE SEM ETIQUETA', 'P', 0, 0, 0, 40, 30, 48, 0, 25, 0, 0.4, 0.6),
  (4, 'PALETE A CONFIGURAR (PADRAO 0)', 'P', 0, 7401, 0, 0, 0, 0, 0, 25, 0, 0, 0),
  (5, 'PALETE ETIQUETA ANTIGA', 'P', 0, 7402, 0, 40, 30, 48, 0, 25, 0, 0.4, 0.6),
  (6, 'RACK DE CAIXAS', 'C', 0, 0, 0, 12, 0, 0, 0, 0, 18, 0, 0);

insert into zorla_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta, layout_etiqueta_300dpi, id_idioma,
  novo_layout) values
  (7401, 'ETIQUETA PALETE RECEPCAO',
   'select p.id_pallet, lpad(p.id_pallet::text, 10, ''0'') codigo_barras, pr.codigo_produto, pr.descricao,
           p.codigo_almoxarifado, p.data_abertura, p.quantidade_padrao, p.nome_terminal
      from zorla_pcp.pallet p
      join zorla_ven.produto pr on pr.sequencial_produto = p.sequencial_produto
     where p.id_pallet = :id_pallet',
   '^XA^CI27^PW800^LL600' || chr(10) ||
   '^FO40,30^A0N,40,40^FDPALETE <<ID_PALLET>>^FS' || chr(10) ||
   '^FO40,90^A0N,30,30^FD<<CODIGO_PRODUTO>> - <<DESCRICAO>>^FS' || chr(10) ||
   '^FO40,140^A0N,26,26^FDAlmoxarifado <<CODIGO_ALMOXARIFADO>>   Padrao <<QUANTIDADE_PADRAO>> cx^FS' || chr(10) ||
   '^FO40,180^A0N,26,26^FDAberto em <<DATA_ABERTURA>> (<<NOME_TERMINAL>>)^FS' || chr(10) ||
   '^FO40,240^BY3^BCN,160,Y,N,N^FD<<CODIGO_BARRAS>>^FS' || chr(10) ||
   '^XZ',
   null, 1, 1),
  (7402, 'ETIQUETA PALETE (LAYOUT ANTIGO)', 'select :1 id_pallet from dual', '^XA^FD<<ID_PALLET>>^FS^XZ', null, 1, 0);

insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie,
  codigo_fornecedor, codigo_categoria, situacao, data_entrada, chave_acesso_nfe) values
  (7401, 1, 'NFE', 78100, '1', 201, 1, 'A', current_date, '51261233009911002506550010000781001100781000');
insert into zorla_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade,
  codigo_unidade_medida) values
  (740101, 7401, 9301, 1000, 'KG'), (740102, 7401, 9304, 800, 'KG'), (740103, 7401, 9307, 540, 'KG');

insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, chave_acesso_nfe, hora_inicio, usuario_inicio,
  sequencial_transportadora, placa_veiculo, tipo_documento, impresso, codigo_almoxarifado, liberada_recepcao, origem,
  tipo_rastreabilidade, paletizar, tipo_pallet, id_modelo_pallet, utiliza_recepcao_forma_entrada,
  utiliza_rastreabilidade_abate, utiliza_sequencia_peca_banda) values
  (74, 1, 2001, '1', current_date, 'C', 'L', 78100, '51261233009911002506550010000781001100781000',
   current_date + time '06:45', 'DEMO', 401, 'QBC2074', 'NF', 0, 11, 0, 'M', 'P', 1, 'M', 1, 0, 0, 0);
insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, sequencial_produto,
  codigo_almoxarifado, id_destino_recepcao_produto, forma_entrada, programa_quantidade, paletizar, imprimir_etiqueta,
  gancheira, data_recepcao, ignorar_peso_padrao) values
  (7401, 74, 9301, 11, 1, 'L', 0, 0, 0, 0, current_date, 0),
  (7402, 74, 9304, 11, 1, 'L', 0, 0, 0, 0, current_date, 0),
  (7403, 74, 9307, 11, 1, 'L', 0, 0, 0, 0, current_date, 0);
