-- Balancete do plano de contabilidade geral (PLA_GER), a partir dos acumulados por período.
--
-- Parâmetros:
--   :Par_CONTA_I, :Par_CONTA_F  texto    contas do intervalo: o código, cortado ao comprimento de
--                                         cada limite, fica entre os dois ("21" a "22": 21, 211..., 22...)
--   :Par_TIPOS                  inteiro  1 classes e razão, 2 também as contas de 3 dígitos,
--                                         3 todas as intermédias, 4 todas as contas
--   :Par_MES                    inteiro  período do mapa, 0 a 14
-- Colunas:
--   Conta, Descricao, Tipo, Nivel (comprimento do código),
--   DebMes, CreMes (do período), DebAcu, CreAcu (dos períodos 0 a :Par_MES),
--   SaldoDevedor, SaldoCredor (do acumulado),
--   SomaClasse  1 na conta que entra nos totais: a que não tem conta-mãe listada,
--   SomaRazao   1 na conta que entra nos totais pelo razão: a de 2 ou mais dígitos sem conta-mãe
--               de 2 ou mais dígitos listada.
-- Ficam de fora as contas sem movimento nem saldo nos períodos escolhidos.
-- Moeda: DebMes, CreMes, DebAcu, CreAcu, SaldoDevedor, SaldoCredor
WITH RECURSIVE
comprimentos(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM comprimentos WHERE k < 14),
valores AS (
    SELECT PlaCon AS Conta, PlaDes AS Descricao, PlaTip AS Tipo,
           CASE :Par_MES WHEN 0 THEN PLADEB0 WHEN 1 THEN PLADEB1 WHEN 2 THEN PLADEB2 WHEN 3 THEN PLADEB3 WHEN 4 THEN PLADEB4 WHEN 5 THEN PLADEB5 WHEN 6 THEN PLADEB6 WHEN 7 THEN PLADEB7 WHEN 8 THEN PLADEB8 WHEN 9 THEN PLADEB9 WHEN 10 THEN PLADEB10 WHEN 11 THEN PLADEB11 WHEN 12 THEN PLADEB12 WHEN 13 THEN PLADEB13 WHEN 14 THEN PLADEB14 ELSE 0 END AS DebMes,
           CASE :Par_MES WHEN 0 THEN PLACRE0 WHEN 1 THEN PLACRE1 WHEN 2 THEN PLACRE2 WHEN 3 THEN PLACRE3 WHEN 4 THEN PLACRE4 WHEN 5 THEN PLACRE5 WHEN 6 THEN PLACRE6 WHEN 7 THEN PLACRE7 WHEN 8 THEN PLACRE8 WHEN 9 THEN PLACRE9 WHEN 10 THEN PLACRE10 WHEN 11 THEN PLACRE11 WHEN 12 THEN PLACRE12 WHEN 13 THEN PLACRE13 WHEN 14 THEN PLACRE14 ELSE 0 END AS CreMes,
           PLADEB0
           + (:Par_MES >= 1) * PLADEB1
           + (:Par_MES >= 2) * PLADEB2
           + (:Par_MES >= 3) * PLADEB3
           + (:Par_MES >= 4) * PLADEB4
           + (:Par_MES >= 5) * PLADEB5
           + (:Par_MES >= 6) * PLADEB6
           + (:Par_MES >= 7) * PLADEB7
           + (:Par_MES >= 8) * PLADEB8
           + (:Par_MES >= 9) * PLADEB9
           + (:Par_MES >= 10) * PLADEB10
           + (:Par_MES >= 11) * PLADEB11
           + (:Par_MES >= 12) * PLADEB12
           + (:Par_MES >= 13) * PLADEB13
           + (:Par_MES >= 14) * PLADEB14 AS DebAcu,
           PLACRE0
           + (:Par_MES >= 1) * PLACRE1
           + (:Par_MES >= 2) * PLACRE2
           + (:Par_MES >= 3) * PLACRE3
           + (:Par_MES >= 4) * PLACRE4
           + (:Par_MES >= 5) * PLACRE5
           + (:Par_MES >= 6) * PLACRE6
           + (:Par_MES >= 7) * PLACRE7
           + (:Par_MES >= 8) * PLACRE8
           + (:Par_MES >= 9) * PLACRE9
           + (:Par_MES >= 10) * PLACRE10
           + (:Par_MES >= 11) * PLACRE11
           + (:Par_MES >= 12) * PLACRE12
           + (:Par_MES >= 13) * PLACRE13
           + (:Par_MES >= 14) * PLACRE14 AS CreAcu
    FROM PLA_GER
    WHERE substr(PlaCon, 1, length(:Par_CONTA_I)) >= :Par_CONTA_I
      AND substr(PlaCon, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F
      AND (:Par_TIPOS >= 4
           OR length(PlaCon) <= 2
           OR (:Par_TIPOS >= 2 AND length(PlaCon) = 3)
           OR (:Par_TIPOS = 3 AND IFNULL(PlaTip, '') <> 'M'))
),
listadas AS MATERIALIZED (
    SELECT * FROM valores WHERE DebMes <> 0 OR CreMes <> 0 OR DebAcu <> 0 OR CreAcu <> 0
)
SELECT l.Conta, l.Descricao, l.Tipo, length(l.Conta) AS Nivel,
       l.DebMes, l.CreMes, l.DebAcu, l.CreAcu,
       CASE WHEN l.DebAcu > l.CreAcu THEN l.DebAcu - l.CreAcu ELSE 0 END AS SaldoDevedor,
       CASE WHEN l.CreAcu > l.DebAcu THEN l.CreAcu - l.DebAcu ELSE 0 END AS SaldoCredor,
       NOT EXISTS (SELECT 1 FROM comprimentos c JOIN listadas m ON m.Conta = substr(l.Conta, 1, c.k)
                   WHERE c.k < length(l.Conta)) AS SomaClasse,
       length(l.Conta) >= 2
       AND NOT EXISTS (SELECT 1 FROM comprimentos c JOIN listadas m ON m.Conta = substr(l.Conta, 1, c.k)
                       WHERE c.k >= 2 AND c.k < length(l.Conta)) AS SomaRazao
FROM listadas l
ORDER BY l.Conta
