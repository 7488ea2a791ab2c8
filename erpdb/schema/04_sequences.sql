-- Keys of the library's own rows.
create sequence zorla_pcp.sq_pallet;
create sequence zorla_pcp.sq_recepcao_item_rastreado;
create sequence zorla_ven.sq_consistencia_item_recepcao;
create sequence zorla_ven.sq_importacao_produto;
create sequence zorla_ven.sq_importacao_produto_arquivo;
create sequence zorla_ven.sq_importacao_produto_item;
create sequence zorla_ven.sq_item_recepcao_produto;
create sequence zorla_ven.sq_layout_arquivo_exp_rec;
create sequence zorla_ven.sq_layout_exp_rec_campos;
create sequence zorla_ven.sq_lote_devolucao;
create sequence zorla_ven.sq_recepcao_forma_entrada;
create sequence zorla_ven.sq_recepcao_item_programado;
create sequence zorla_ven.sq_recepcao_produto;
create sequence zorla_ven.sq_romaneio;
