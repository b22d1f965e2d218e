"""Code tables of the templates: journals, entry types, analytic and cost-centre start."""

# Journal 30 is the one the year-end transfers propose; 81 to 83 carry the SAF-T transaction
# types A, R and J.
DIARIOS = [
    (1, 'Abertura'),
    (10, 'Vendas'),
    (20, 'Compras'),
    (30, 'Operações diversas'),
    (40, 'Caixa'),
    (50, 'Bancos'),
    (60, 'Salários'),
    (81, 'Apuramento de Resultados (A)'),
    (82, 'Regularizações do período (R)'),
    (83, 'Movimentos de ajustamento (J)'),
]

LANCA_COLUMNS = ['LanCodigo', 'LanDescri', 'LanComent', 'LanAuto', 'LanMulti', 'LanConta1',
                 'LanPerIva1', 'LanContaIva1', 'LanIva50', 'LanConta2', 'LanPerIva2', 'LanContaIva2',
                 'LanConta3', 'LanPerIva3', 'LanContaIva3', 'LanConta4']


def _lan(code, descri, coment, conta=None, rate=0, conta_iva=None, iva50=False):
    if len(descri) > 30 or len(coment or '') > 30:
        raise ValueError('entry type %d: text longer than 30 characters' % code)
    return [code, descri, coment or descri, conta is not None, False, conta, rate, conta_iva,
            iva50, None, 0, None, None, 0, None, None]


# (code, text in the document, text in the picker, counterpart, VAT rate, VAT account, 50 %).
# Sales are posted on the customer's debit (counterpart and VAT credited), purchases and
# expenses on the supplier's or the bank's credit (counterpart and VAT debited). The VAT of
# purchases goes to the deductible account of its kind: inventories (class 3), investments
# (43 to 45) or other goods and services. Lodging and tolls carry no VAT split: their VAT is
# excluded from deduction (art. 21 of the VAT code) and stays in the expense.
LANCA = [
    _lan(1, 'Abertura do exercício', None),
    _lan(2, 'Recebimento', 'Recebimento de cliente'),
    _lan(3, 'Pagamento', 'Pagamento a fornecedor'),
    _lan(4, 'Depósito', 'Depósito bancário'),
    _lan(5, 'Levantamento', 'Levantamento bancário'),
    _lan(6, 'Processamento de salários', None),
    _lan(7, 'Pagamento de salários', None),
    _lan(8, 'Segurança Social', 'Pagamento à Segurança Social'),
    _lan(9, 'Retenções na fonte de IRS', 'Pagamento das retenções de IRS'),
    _lan(10, 'Apuramento do IVA', None),
    _lan(11, 'Pagamento do IVA', None),
    _lan(12, 'Depreciações do período', None),
    _lan(13, 'Regularização de IVA', None),
    _lan(20, 'Venda de mercadorias', 'Venda mercadorias 23%', '71113', 23, '243313'),
    _lan(21, 'Venda de mercadorias', 'Venda mercadorias 13%', '71112', 13, '243312'),
    _lan(22, 'Venda de mercadorias', 'Venda mercadorias 6%', '71111', 6, '243311'),
    _lan(23, 'Venda de mercadorias', 'Venda mercadorias isenta', '71114'),
    _lan(24, 'Venda de mercadorias (UE)', 'Venda mercadorias UE isenta', '71124'),
    _lan(25, 'Exportação de mercadorias', None, '71134'),
    _lan(26, 'Prestação de serviços', 'Prestação de serviços 23%', '721', 23, '243313'),
    _lan(27, 'Devolução de vendas', 'Devolução de vendas 23%', '71713', 23, '24341'),
    _lan(28, 'Venda de mercadorias', 'Venda mercadorias Madeira 22%', '71113', 22, '243323'),
    _lan(29, 'Venda de mercadorias', 'Venda mercadorias Madeira 12%', '71112', 12, '243322'),
    _lan(30, 'Venda de mercadorias', 'Venda mercadorias Madeira 4%', '71111', 4, '243321'),
    _lan(31, 'Venda de mercadorias', 'Venda mercadorias Açores 16%', '71113', 16, '243333'),
    _lan(32, 'Venda de mercadorias', 'Venda mercadorias Açores 9%', '71112', 9, '243332'),
    _lan(33, 'Venda de mercadorias', 'Venda mercadorias Açores 4%', '71111', 4, '243331'),
    _lan(40, 'Compra de mercadorias', 'Compra mercadorias 23%', '31113', 23, '243213'),
    _lan(41, 'Compra de mercadorias', 'Compra mercadorias 13%', '31112', 13, '243212'),
    _lan(42, 'Compra de mercadorias', 'Compra mercadorias 6%', '31111', 6, '243211'),
    _lan(43, 'Compra de mercadorias', 'Compra mercadorias isenta', '31114'),
    _lan(44, 'Compra de mercadorias (UE)', 'Compra mercadorias UE', '3112'),
    _lan(45, 'Compra de mercadorias', 'Compra mercadorias Madeira 22%', '31113', 22, '243243'),
    _lan(46, 'Compra de mercadorias', 'Compra mercadorias Açores 16%', '31113', 16, '243253'),
    _lan(47, 'Devolução de compras', 'Devolução de compras 23%', '31713', 23, '24342'),
    _lan(48, 'Compra de materiais', 'Compra materiais diversos 23%', '31243', 23, '243213'),
    _lan(50, 'Eletricidade', None, '6241', 23, '243233'),
    _lan(51, 'Água', None, '6243', 6, '243231'),
    _lan(52, 'Comunicações', None, '6262', 23, '243233'),
    _lan(53, 'Gasóleo', 'Gasóleo (IVA dedutível a 50%)', '6242', 23, '243233', True),
    _lan(54, 'Material de escritório', None, '6233', 23, '243233'),
    _lan(55, 'Reparação de viaturas', 'Reparação viaturas comerciais', '62264', 23, '243233'),
    _lan(56, 'Honorários', None, '6224', 23, '243233'),
    _lan(57, 'Renda', 'Renda das instalações', '6261'),
    _lan(58, 'Seguros', None, '6263'),
    _lan(59, 'Publicidade', None, '6222', 23, '243233'),
    _lan(60, 'Trabalhos especializados', None, '6221', 23, '243233'),
    _lan(61, 'Limpeza, higiene e conforto', None, '6267', 23, '243233'),
    _lan(62, 'Despesas de representação', None, '6266'),
    _lan(63, 'Alojamento', 'Alojamento (IVA não dedutível)', '62511'),
    _lan(64, 'Portagens', 'Portagens (IVA não dedutível)', '62518'),
    _lan(65, 'Transporte de mercadorias', None, '6253', 23, '243233'),
    _lan(66, 'Equipamento administrativo', 'Compra equipamento adm. 23%', '435', 23, '243223'),
    _lan(67, 'Comissões bancárias', None, '6988'),
    _lan(68, 'Juros de financiamentos', None, '6911'),
    _lan(69, 'Juros de depósitos', None, '7911'),
]

# Analytic class 9 by functions, and cost centres beginning with 0 (kind, code, description).
PLA_ANA = [
    ('R', '91', 'Rendimentos por funções'),
    ('M', '911', 'Vendas'),
    ('M', '912', 'Prestações de serviços'),
    ('M', '918', 'Outros rendimentos'),
    ('R', '92', 'Gastos por funções'),
    ('M', '921', 'Custo das vendas'),
    ('M', '922', 'Gastos de distribuição'),
    ('M', '923', 'Gastos administrativos'),
    ('M', '924', 'Gastos de investigação e desenvolvimento'),
    ('M', '928', 'Outros gastos'),
    ('R', '98', 'Resultados analíticos'),
    ('M', '981', 'Resultados por funções'),
]

PLA_CUS = [
    ('R', '01', 'Centros principais'),
    ('M', '011', 'Produção e operações'),
    ('M', '012', 'Comercial'),
    ('M', '013', 'Administrativo e financeiro'),
    ('R', '02', 'Centros auxiliares'),
    ('M', '021', 'Manutenção'),
    ('M', '022', 'Armazém e logística'),
]
