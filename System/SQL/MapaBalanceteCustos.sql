-- Balancete do plano de centros de custo (PLA_CUS), a partir dos acumulados por período.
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
    SELECT CusCon AS Conta, CusDes AS Descricao, CusTip AS Tipo,
           CASE :Par_MES WHEN 0 THEN CUSDEB0 WHEN 1 THEN CUSDEB1 WHEN 2 THEN CUSDEB2 WHEN 3 THEN CUSDEB3 WHEN 4 THEN CUSDEB4 WHEN 5 THEN CUSDEB5 WHEN 6 THEN CUSDEB6 WHEN 7 THEN CUSDEB7 WHEN 8 THEN CUSDEB8 WHEN 9 THEN CUSDEB9 WHEN 10 THEN CUSDEB10 WHEN 11 THEN CUSDEB11 WHEN 12 THEN CUSDEB12 WHEN 13 THEN CUSDEB13 WHEN 14 THEN CUSDEB14 ELSE 0 END AS DebMes,
           CASE :Par_MES WHEN 0 THEN CUSCRE0 WHEN 1 THEN CUSCRE1 WHEN 2 THEN CUSCRE2 WHEN 3 THEN CUSCRE3 WHEN 4 THEN CUSCRE4 WHEN 5 THEN CUSCRE5 WHEN 6 THEN CUSCRE6 WHEN 7 THEN CUSCRE7 WHEN 8 THEN CUSCRE8 WHEN 9 THEN CUSCRE9 WHEN 10 THEN CUSCRE10 WHEN 11 THEN CUSCRE11 WHEN 12 THEN CUSCRE12 WHEN 13 THEN CUSCRE13 WHEN 14 THEN CUSCRE14 ELSE 0 END AS CreMes,
           CUSDEB0
           + (:Par_MES >= 1) * CUSDEB1
           + (:Par_MES >= 2) * CUSDEB2
           + (:Par_MES >= 3) * CUSDEB3
           + (:Par_MES >= 4) * CUSDEB4
           + (:Par_MES >= 5) * CUSDEB5
           + (:Par_MES >= 6) * CUSDEB6
           + (:Par_MES >= 7) * CUSDEB7
           + (:Par_MES >= 8) * CUSDEB8
           + (:Par_MES >= 9) * CUSDEB9
           + (:Par_MES >= 10) * CUSDEB10
           + (:Par_MES >= 11) * CUSDEB11
           + (:Par_MES >= 12) * CUSDEB12
           + (:Par_MES >= 13) * CUSDEB13
           + (:Par_MES >= 14) * CUSDEB14 AS DebAcu,
           CUSCRE0
           + (:Par_MES >= 1) * CUSCRE1
           + (:Par_MES >= 2) * CUSCRE2
           + (:Par_MES >= 3) * CUSCRE3
           + (:Par_MES >= 4) * CUSCRE4
           + (:Par_MES >= 5) * CUSCRE5
           + (:Par_MES >= 6) * CUSCRE6
           + (:Par_MES >= 7) * CUSCRE7
           + (:Par_MES >= 8) * CUSCRE8
           + (:Par_MES >= 9) * CUSCRE9
           + (:Par_MES >= 10) * CUSCRE10
           + (:Par_MES >= 11) * CUSCRE11
           + (:Par_MES >= 12) * CUSCRE12
           + (:Par_MES >= 13) * CUSCRE13
           + (:Par_MES >= 14) * CUSCRE14 AS CreAcu
    FROM PLA_CUS
    WHERE substr(CusCon, 1, length(:Par_CONTA_I)) >= :Par_CONTA_I
      AND substr(CusCon, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F
      AND (:Par_TIPOS >= 4
           OR length(CusCon) <= 2
           OR (:Par_TIPOS >= 2 AND length(CusCon) = 3)
           OR (:Par_TIPOS = 3 AND IFNULL(CusTip, '') <> 'M'))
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
