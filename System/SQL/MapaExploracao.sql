-- Mapa de exploração: por mês, de Janeiro a :Par_MesLim, os movimentos das contas de razão que
-- formam os resultados:
--   Grupo 1, Resultados Operacionais: 31 (ou 61), 32 a 36 e 38, 62 a 67 e 71 a 77;
--   Grupo 2, Resultados Financeiros: 68 e 78;
--   Grupo 3, Resultados Extraordinários: 69 e 79.
-- Não entram as contas de resultados (8) nem os períodos 0, 13 e 14.
--
-- Parâmetros:
--   :Par_MesLim  inteiro  último mês (1 a 12); os meses seguintes ficam a zero
-- Colunas:
--   Conta, Descricao, Grupo (1 a 3), Natureza ('C' custo, 'P' proveito),
--   V1 a V12, VT  o valor de cada mês e o total, positivo nos custos e nos proveitos normais
--   R1 a R12, RT  o mesmo valor como parte do resultado (proveitos somam, custos subtraem)
--   Vazia         1 quando todos os meses estão a zero
-- Moeda: V1, V2, V3, V4, V5, V6, V7, V8, V9, V10, V11, V12, VT, R1, R2, R3, R4, R5, R6, R7, R8, R9, R10, R11, R12, RT
WITH
contas AS (
    SELECT PlaCon AS Conta, PlaDes AS Descricao,
           CASE WHEN PlaCon IN ('68', '78') THEN 2 WHEN PlaCon IN ('69', '79') THEN 3 ELSE 1 END AS Grupo,
           CASE WHEN PlaCon >= '7' THEN 'P' ELSE 'C' END AS Natureza,
           CASE WHEN PlaCon >= '7' THEN -1 ELSE 1 END AS Sinal,
           PLA_GER.*
    FROM PLA_GER
    WHERE PlaCon IN ('31', '32', '33', '34', '35', '36', '38', '61', '62', '63', '64', '65', '66', '67', '68', '69', '71', '72', '73', '74', '75', '76', '77', '78', '79')
),
brutos AS (
    SELECT Conta, Descricao, Grupo, Natureza,
           CASE WHEN :Par_MesLim >= 1 THEN (PLADEB1 - PLACRE1) * Sinal ELSE 0 END AS B1,
           CASE WHEN :Par_MesLim >= 2 THEN (PLADEB2 - PLACRE2) * Sinal ELSE 0 END AS B2,
           CASE WHEN :Par_MesLim >= 3 THEN (PLADEB3 - PLACRE3) * Sinal ELSE 0 END AS B3,
           CASE WHEN :Par_MesLim >= 4 THEN (PLADEB4 - PLACRE4) * Sinal ELSE 0 END AS B4,
           CASE WHEN :Par_MesLim >= 5 THEN (PLADEB5 - PLACRE5) * Sinal ELSE 0 END AS B5,
           CASE WHEN :Par_MesLim >= 6 THEN (PLADEB6 - PLACRE6) * Sinal ELSE 0 END AS B6,
           CASE WHEN :Par_MesLim >= 7 THEN (PLADEB7 - PLACRE7) * Sinal ELSE 0 END AS B7,
           CASE WHEN :Par_MesLim >= 8 THEN (PLADEB8 - PLACRE8) * Sinal ELSE 0 END AS B8,
           CASE WHEN :Par_MesLim >= 9 THEN (PLADEB9 - PLACRE9) * Sinal ELSE 0 END AS B9,
           CASE WHEN :Par_MesLim >= 10 THEN (PLADEB10 - PLACRE10) * Sinal ELSE 0 END AS B10,
           CASE WHEN :Par_MesLim >= 11 THEN (PLADEB11 - PLACRE11) * Sinal ELSE 0 END AS B11,
           CASE WHEN :Par_MesLim >= 12 THEN (PLADEB12 - PLACRE12) * Sinal ELSE 0 END AS B12
    FROM contas
),
valores AS (
    SELECT Conta, Descricao, Grupo, Natureza,
           B1 AS V1,
           B2 AS V2,
           B3 AS V3,
           B4 AS V4,
           B5 AS V5,
           B6 AS V6,
           B7 AS V7,
           B8 AS V8,
           B9 AS V9,
           B10 AS V10,
           B11 AS V11,
           B12 AS V12
    FROM brutos
)
SELECT Conta, Descricao, Grupo, Natureza,
       V1, V2, V3, V4, V5, V6, V7, V8, V9, V10, V11, V12,
       V1 + V2 + V3 + V4 + V5 + V6 + V7 + V8 + V9 + V10 + V11 + V12 AS VT,
       CASE WHEN Natureza = 'P' THEN V1 ELSE -V1 END AS R1,
       CASE WHEN Natureza = 'P' THEN V2 ELSE -V2 END AS R2,
       CASE WHEN Natureza = 'P' THEN V3 ELSE -V3 END AS R3,
       CASE WHEN Natureza = 'P' THEN V4 ELSE -V4 END AS R4,
       CASE WHEN Natureza = 'P' THEN V5 ELSE -V5 END AS R5,
       CASE WHEN Natureza = 'P' THEN V6 ELSE -V6 END AS R6,
       CASE WHEN Natureza = 'P' THEN V7 ELSE -V7 END AS R7,
       CASE WHEN Natureza = 'P' THEN V8 ELSE -V8 END AS R8,
       CASE WHEN Natureza = 'P' THEN V9 ELSE -V9 END AS R9,
       CASE WHEN Natureza = 'P' THEN V10 ELSE -V10 END AS R10,
       CASE WHEN Natureza = 'P' THEN V11 ELSE -V11 END AS R11,
       CASE WHEN Natureza = 'P' THEN V12 ELSE -V12 END AS R12,
       (V1 = 0 AND V2 = 0 AND V3 = 0 AND V4 = 0 AND V5 = 0 AND V6 = 0 AND V7 = 0 AND V8 = 0 AND V9 = 0 AND V10 = 0 AND V11 = 0 AND V12 = 0) AS Vazia,
       CASE WHEN Natureza = 'P' THEN V1 + V2 + V3 + V4 + V5 + V6 + V7 + V8 + V9 + V10 + V11 + V12 ELSE -(V1 + V2 + V3 + V4 + V5 + V6 + V7 + V8 + V9 + V10 + V11 + V12) END AS RT
FROM valores
ORDER BY Conta
