-- Common template: version stamp, the two users and the sample company 999 with its year 2019.

INSERT INTO CONTROL (Version, Build) VALUES ('8.9.02', 20190524);

-- Access keys: the key right-padded with blanks to 20 characters, scrambled with the program's
-- fixed scrambler key; stored as bytes. SUPERVISOR: key "SUPERVISOR"; NORMAL: no key.
INSERT INTO Utilizadores (uNome, uChave, uNivel, uPosto, uAcessos, uIsSupervisor) VALUES
  ('SUPERVISOR', X'C4D2D8C7D8D0C2CFD5DF9F9CA8B3ADB1A5A4A7B1', 0, '', '', 1),
  ('NORMAL',     X'919DA8A2A69A999CA6AD9F9CA8B3ADB1A5A4A7B1', 0, '', '', 0);

INSERT INTO Firmas (FirNumero, FirAnoCorr, FirMesCorr, FirNome, FirMorada, FirCodPostal, FirLocal, FirPais,
                    FirContrib, FirContacto, FirTelefone, FirTelemovel, FirCrcLoc, FirCrcNum, FirComent, FirTaxoType)
VALUES (999, 2019, 1, 'Empresa de Demonstração, Lda', 'Rua da Demonstração, 1', '1000-001', 'Lisboa', 'PT',
        999999990, '', '', '', 'Lisboa', '', '', 'M');

INSERT INTO FirmasControl (FNumero, FContrib, FAno, FMes, FAnoFiscal, FApagada, FImportada, FConvertida, FComent,
                           FBL00, FBL01, FBL02, FBL03, FBL04, FBL05, FBL06, FBL07, FBL08, FBL09,
                           FBL10, FBL11, FBL12, FBL13, FBL14, FBLANO)
VALUES (999, 999999990, 2019, 1, 2019, 0, 0, 0, '',
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
