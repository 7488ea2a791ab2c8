-- System configuration (one row) and the companies.
create table zorla.config_zorla (
  codigo_pais_empresa     numeric,
  tipo_documento_recepcao varchar(10),
  calculo_faturamento     varchar(30)
);
insert into zorla.config_zorla (codigo_pais_empresa, tipo_documento_recepcao, calculo_faturamento)
values (1058, 'NF', 'METODO_A');

create table zorla_fis.empresa (
  codigo_empresa numeric primary key,
  razao_social   varchar(100),
  nome_fantasia  varchar(60),
  cnpj           varchar(20),
  logotipo       bytea
);
