-- Plano de contas da contabilidade analítica: as contas do plano, com as colunas do plano.
--
-- Parâmetros:
--   :Par_CONTA_I, :Par_CONTA_F   texto     contas: o código, como texto, fica entre os dois
--   :Par_TIPOS                   inteiro   1 razão, 2 mais as intermédias de 3 caracteres,
--                                          3 mais todas as intermédias, 4 todas as contas
--   :Par_ORDEM                   inteiro   2 pelo código, 3 pela descrição (sem distinguir maiúsculas),
--                                          o código a desempatar
-- Colunas:
--   AnaTip, AnaCon, AnaDes, AnaGer
SELECT AnaTip, AnaCon, AnaDes, AnaGer
FROM PLA_ANA
WHERE AnaCon >= :Par_CONTA_I AND AnaCon <= :Par_CONTA_F
  AND (:Par_TIPOS >= 4
       OR AnaTip IN ('C', 'R')
       OR (AnaTip = 'I' AND (:Par_TIPOS = 3 OR (:Par_TIPOS = 2 AND length(AnaCon) = 3))))
ORDER BY CASE WHEN :Par_ORDEM = 3 THEN AnaDes END COLLATE UNOCASE, AnaCon
