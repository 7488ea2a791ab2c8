-- Business entities (customers, suppliers, carriers): the library reads their code, name and
-- whether they are active.
create table zorla_ven.entidade (
  id_entidade     numeric primary key,
  codigo_entidade numeric,
  nome            varchar(100),
  ativa           numeric(1) default 1
);
create index on zorla_ven.entidade (codigo_entidade);
