-- Common database (UserDB/SNC_DbFirmas.abs): every table, its columns in stored order and its indexes.
--
-- Declared types are read by the database layer (src/platform/db):
--   VARCHAR(n)  text of up to n characters        SMALLINT / INTEGER / LARGEINT  16/32/64-bit integers
--   CURRENCY    integer count of 1/10000           BOOLEAN  0/1       DATE  'YYYY-MM-DD'    TEXT  memo
-- Index names are "<table>_<index>" because SQLite keeps one index namespace per file;
-- the layer finds an index by the part after the table name.
-- UNOCASE is the layer's Unicode case-insensitive collation (registered on every connection).

CREATE TABLE Firmas (
  FirNumero     SMALLINT,
  FirAnoCorr    SMALLINT,
  FirMesCorr    SMALLINT,
  FirNome       VARCHAR(50),
  FirMorada     VARCHAR(50),
  FirCodPostal  VARCHAR(8),
  FirLocal      VARCHAR(50),
  FirPais       VARCHAR(2),
  FirContrib    LARGEINT,
  FirContacto   VARCHAR(30),
  FirTelefone   VARCHAR(20),
  FirTelemovel  VARCHAR(20),
  FirCrcLoc     VARCHAR(30),
  FirCrcNum     VARCHAR(10),
  FirComent     TEXT,
  FirTaxoType   VARCHAR(1) DEFAULT 'M'
);
CREATE UNIQUE INDEX Firmas_ixFirNumero ON Firmas (FirNumero);
CREATE INDEX Firmas_ixFirNome ON Firmas (FirNome COLLATE UNOCASE);

CREATE TABLE FirmasControl (
  FNumero      SMALLINT,
  FContrib     INTEGER,
  FAno         SMALLINT,
  FMes         SMALLINT,
  FAnoFiscal   SMALLINT,
  FApagada     BOOLEAN,
  FImportada   BOOLEAN,
  FConvertida  BOOLEAN,
  FComent      TEXT,
  FBL00 BOOLEAN, FBL01 BOOLEAN, FBL02 BOOLEAN, FBL03 BOOLEAN, FBL04 BOOLEAN,
  FBL05 BOOLEAN, FBL06 BOOLEAN, FBL07 BOOLEAN, FBL08 BOOLEAN, FBL09 BOOLEAN,
  FBL10 BOOLEAN, FBL11 BOOLEAN, FBL12 BOOLEAN, FBL13 BOOLEAN, FBL14 BOOLEAN,
  FBLANO       BOOLEAN,
  FINILEN      VARCHAR(8),
  FUltMov      DATE,
  FUltBak      DATE,
  FUltInd      DATE,
  FUltInt      DATE,
  FUltErr      DATE
);
CREATE UNIQUE INDEX FirmasControl_ixFNumero ON FirmasControl (FNumero, FAno DESC);

CREATE TABLE Utilizadores (
  uNome          VARCHAR(20),
  uChave         VARCHAR(20),
  uNivel         SMALLINT,
  uPosto         VARCHAR(8),
  uAcessos       VARCHAR(50),
  uIsSupervisor  BOOLEAN
);
CREATE UNIQUE INDEX Utilizadores_ixUNome ON Utilizadores (uNome COLLATE UNOCASE);

CREATE TABLE Tab_Diarios (
  DiaCod  SMALLINT,
  DiaDes  VARCHAR(30)
);
CREATE UNIQUE INDEX Tab_Diarios_ixDiaCod ON Tab_Diarios (DiaCod);
CREATE INDEX Tab_Diarios_ixDiaDes ON Tab_Diarios (DiaDes);

CREATE TABLE Tab_Lanca (
  LanCodigo     SMALLINT,
  LanDescri     VARCHAR(30),
  LanComent     VARCHAR(30),
  LanAuto       BOOLEAN,
  LanMulti      BOOLEAN,
  LanConta1     VARCHAR(15),
  LanPerIva1    SMALLINT,
  LanContaIva1  VARCHAR(15),
  LanIva50      BOOLEAN,
  LanConta2     VARCHAR(15),
  LanPerIva2    SMALLINT,
  LanContaIva2  VARCHAR(15),
  LanConta3     VARCHAR(15),
  LanPerIva3    SMALLINT,
  LanContaIva3  VARCHAR(15),
  LanConta4     VARCHAR(15)
);
CREATE UNIQUE INDEX Tab_Lanca_ixLanCodigo ON Tab_Lanca (LanCodigo);
CREATE INDEX Tab_Lanca_ixLanDescri ON Tab_Lanca (LanDescri COLLATE UNOCASE);

CREATE TABLE Tab_Paises (
  PaisSigla     VARCHAR(2),
  PaisSigla3    VARCHAR(3),
  PaisCodigo    VARCHAR(3),
  PaisNome      VARCHAR(40),
  PaisIsCEE     BOOLEAN,
  PaisNaoUsado  BOOLEAN
);
CREATE UNIQUE INDEX Tab_Paises_ixSigla ON Tab_Paises (PaisSigla COLLATE UNOCASE);
CREATE INDEX Tab_Paises_ixNome ON Tab_Paises (PaisNome COLLATE UNOCASE);
CREATE INDEX Tab_Paises_ixCodigo ON Tab_Paises (PaisCodigo COLLATE UNOCASE);

CREATE TABLE CONTROL (
  Version  VARCHAR(6),
  Build    INTEGER
);

CREATE TABLE Tab_AutoTit (
  AT_Codigo       SMALLINT,
  AT_Descricao    VARCHAR(60),
  AT_SoFirmaX     SMALLINT,
  AT_OrdemConOri  BOOLEAN
);
CREATE INDEX Tab_AutoTit_ixAT_Codigo ON Tab_AutoTit (AT_Codigo);

CREATE TABLE Tab_AutoDet (
  AD_Codigo     SMALLINT,
  AD_ContaD     VARCHAR(15),
  AD_ContaC     VARCHAR(15),
  AD_Saldar     BOOLEAN,
  AD_NoAuto     BOOLEAN,
  AD_Descricao  VARCHAR(30),
  AD_Valor      CURRENCY
);
CREATE INDEX Tab_AutoDet_ixAD_Codigo ON Tab_AutoDet (AD_Codigo);

-- Statutory map definitions.

CREATE TABLE TabIvaMes (
  Q6_Codigo        SMALLINT,
  Q6_Descritivo    VARCHAR(50),
  Q6_Tipo          VARCHAR(1),
  Q6_CONTA         VARCHAR(15),
  Q6_ContasD       TEXT,
  Q6_ContasC       TEXT,
  Q6_ContasMenosD  TEXT,
  Q6_ContasMenosC  TEXT
);
CREATE UNIQUE INDEX TabIvaMes_ixQ6_Codigo ON TabIvaMes (Q6_Codigo);

CREATE TABLE TabIvaAno (
  AL_Codigo        VARCHAR(3),
  AL_Quadro        VARCHAR(2),
  AL_Descritivo    VARCHAR(50),
  AL_Tipo          VARCHAR(2),
  AL_ContasD       TEXT,
  AL_ContasC       TEXT,
  AL_ContasMenosD  TEXT,
  AL_ContasMenosC  TEXT
);
CREATE UNIQUE INDEX TabIvaAno_ixAL_Codigo ON TabIvaAno (AL_Codigo COLLATE UNOCASE);
CREATE UNIQUE INDEX TabIvaAno_icAL_Quadro ON TabIvaAno (AL_Quadro COLLATE UNOCASE, AL_Codigo COLLATE UNOCASE);

CREATE TABLE TabBalCon (
  BC_Ordem             SMALLINT,
  BC_AouP              VARCHAR(1),
  BC_NivelA            VARCHAR(1),
  BC_NivelB            VARCHAR(1),
  BC_Total             VARCHAR(1),
  BC_Tipo              VARCHAR(2),
  BC_Grupo             VARCHAR(30),
  BC_Descritivo        VARCHAR(70),
  BC_ContasSD          TEXT,
  BC_ContasSC          TEXT,
  BC_ContasMenosSD     TEXT,
  BC_ContasMenosSC     TEXT,
  BC_Diferente_1       BOOLEAN,
  BC_ContasSD_1        TEXT,
  BC_ContasSC_1        TEXT,
  BC_ContasMenosSD_1   TEXT,
  BC_ContasMenosSC_1   TEXT
);
CREATE UNIQUE INDEX TabBalCon_ixOrdem ON TabBalCon (BC_Ordem);

CREATE TABLE TabFluxos (
  FC_Ordem             SMALLINT,
  FC_Total             VARCHAR(1),
  FC_NivelA            VARCHAR(1),
  FC_NivelB            VARCHAR(1),
  FC_Tipo              VARCHAR(7),
  FC_Grupo             VARCHAR(50),
  FC_Descritivo        VARCHAR(80),
  FC_ContasSD          TEXT,
  FC_ContasSC          TEXT,
  FC_ContasMenosSD     TEXT,
  FC_ContasMenosSC     TEXT,
  FC_Diferente_1       BOOLEAN,
  FC_ContasSD_1        TEXT,
  FC_ContasSC_1        TEXT,
  FC_ContasMenosSD_1   TEXT,
  FC_ContasMenosSC_1   TEXT
);
CREATE UNIQUE INDEX TabFluxos_ixOrdem ON TabFluxos (FC_Ordem);

CREATE TABLE TabDemFun (
  DF_Ordem             SMALLINT,
  DF_Total             VARCHAR(1),
  DF_Nivel             VARCHAR(1),
  DF_Tipo              VARCHAR(7),
  DF_Descritivo        VARCHAR(80),
  DF_ContasSD          TEXT,
  DF_ContasSC          TEXT,
  DF_ContasMenosSD     TEXT,
  DF_ContasMenosSC     TEXT,
  DF_Diferente_1       BOOLEAN,
  DF_ContasSD_1        TEXT,
  DF_ContasSC_1        TEXT,
  DF_ContasMenosSD_1   TEXT,
  DF_ContasMenosSC_1   TEXT
);
CREATE UNIQUE INDEX TabDemFun_ixOrdem ON TabDemFun (DF_Ordem);

CREATE TABLE TabDemNat (
  DN_Ordem             SMALLINT,
  DN_Total             VARCHAR(1),
  DN_Nivel             VARCHAR(1),
  DN_Tipo              VARCHAR(7),
  DN_Descritivo        VARCHAR(80),
  DN_ContasSD          TEXT,
  DN_ContasSC          TEXT,
  DN_ContasMenosSD     TEXT,
  DN_ContasMenosSC     TEXT,
  DN_Diferente_1       BOOLEAN,
  DN_ContasSD_1        TEXT,
  DN_ContasSC_1        TEXT,
  DN_ContasMenosSD_1   TEXT,
  DN_ContasMenosSC_1   TEXT
);
CREATE UNIQUE INDEX TabDemNat_ixOrdem ON TabDemNat (DN_Ordem);

CREATE TABLE TabBalA04 (
  A4_Ordem         SMALLINT,
  A4_Quadro        VARCHAR(5),
  A4_Total         VARCHAR(1),
  A4_NivelA        VARCHAR(1),
  A4_NivelB        VARCHAR(1),
  A4_Tipo          VARCHAR(2),
  A4_AouP          VARCHAR(1),
  A4_Grupo         VARCHAR(40),
  A4_Descritivo    VARCHAR(60),
  A4_ContasAB_V7   VARCHAR(128),
  A4_ContasAA_V7   VARCHAR(128),
  A4_PedeAB        BOOLEAN,
  A4_PedeAA        BOOLEAN,
  A4_contasSD_AB   TEXT,
  A4_contasSC_AB   TEXT,
  A4_contasSD_AA   TEXT,
  A4_contasSC_AA   TEXT
);
CREATE UNIQUE INDEX TabBalA04_ixOrdem ON TabBalA04 (A4_Ordem);

CREATE TABLE TabDemA03 (
  A3_Ordem          INTEGER,
  A3_Quadro         VARCHAR(5),
  A3_Total          VARCHAR(1),
  A3_Soma           VARCHAR(1),
  A3_Tipo           VARCHAR(2),
  A3_Descritivo     VARCHAR(60),
  A3_ContasV7       VARCHAR(128),
  A3_ContasSD       TEXT,
  A3_ContasSC       TEXT,
  A3_ContasMenosSD  TEXT,
  A3_ContasMenosSC  TEXT
);
CREATE UNIQUE INDEX TabDemA03_ixOrdem ON TabDemA03 (A3_Ordem);

CREATE TABLE TabDemI05 (
  I5_Ordem          INTEGER,
  I5_Quadro         VARCHAR(4),
  I5_Total          VARCHAR(1),
  I5_Nivel          VARCHAR(1),
  I5_Descricao      VARCHAR(60),
  I5_Tipo           VARCHAR(2),
  I5_ContasV7       VARCHAR(128),
  I5_ContasSD       TEXT,
  I5_ContasSC       TEXT,
  I5_ContasMenosSD  TEXT,
  I5_ContasMenosSC  TEXT
);
CREATE INDEX TabDemI05_ixOrdem ON TabDemI05 (I5_Ordem);

CREATE TABLE TabRecOeP (
  OP_CliDescritivos   TEXT,
  OP_CliDiariosTodos  BOOLEAN,
  OP_CliDiarios       TEXT,
  OP_ForDescritivos   TEXT,
  OP_ForDiariosTodos  BOOLEAN,
  OP_ForDiarios       TEXT
);
