-- Sample data for the fixed-width user layout 9 ("ARAGUAIA - TEXTO FIXO") and the JSON user layout 7
-- ("XINGU - JSON", erpdb/demo/65_layouts_arquivo.sql): the beef cuts of 33_importacao_ponto_virgula.sql under
-- the six-character codes CARNES ARAGUAIA (206) writes in its fixed-width files and under the codes of
-- COOPERATIVA DO XINGU (207). The files beside this one:
--   34_ARAGUAIA_NF3052.TXT  12 boxes of note 3052 in layout 9 (box, product, production and expiry dates
--                           DDMMYYYY, net weight with and without its decimal comma, pieces, blanks, SIF)
--   34_XINGU_NF1588.JSON    10 boxes of note 1588 in layout 7, one object per box, UTF-8 without a BOM

insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) values
  (3301, 206, 'AR3301'), (3302, 206, 'AR3302'), (3303, 206, 'AR3303'),
  (3301, 207, 'XG-COXAO'), (3302, 207, 'XG-PATINHO'), (3303, 207, 'XG-MUSCULO');
