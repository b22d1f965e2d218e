-- Plano dos centros de custo: os centros do plano, com as colunas do plano.
--
-- Parâmetros:
--   :Par_CONTA_I, :Par_CONTA_F   texto     centros: o código, como texto, fica entre os dois
--   :Par_TIPOS                   inteiro   1 razão, 2 mais as intermédias de 3 caracteres,
--                                          3 mais todas as intermédias, 4 todos os centros
--   :Par_ORDEM                   inteiro   2 pelo código, 3 pela descrição (sem distinguir maiúsculas),
--                                          o código a desempatar
-- Colunas:
--   CusTip, CusCon, CusDes
SELECT CusTip, CusCon, CusDes
FROM PLA_CUS
WHERE CusCon >= :Par_CONTA_I AND CusCon <= :Par_CONTA_F
  AND (:Par_TIPOS >= 4
       OR CusTip IN ('C', 'R')
       OR (CusTip = 'I' AND (:Par_TIPOS = 3 OR (:Par_TIPOS = 2 AND length(CusCon) = 3))))
ORDER BY CASE WHEN :Par_ORDEM = 3 THEN CusDes END COLLATE UNOCASE, CusCon
