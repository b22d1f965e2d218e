"""The rows of the statutory-map definition tables, from the files in data/mapas.

Each file lists a map's lines; totals name the lines they add and get the union of their lists.
Before writing, the lists are checked against the template chart: every code exists, and every
movement account counts exactly as the map needs (see data/mapas/LEIAME.md)."""
import os

from seedlib import DATA, insert

PASTA = os.path.join(DATA, 'mapas')
LISTAS = ('SD', 'SC', 'MSD', 'MSC')
CRLF = object()  # joins list lines with CR LF inside the SQL literal


class Linha:
    def __init__(self, total, chave, estilo, texto, listas, soma=None, lado=''):
        self.total, self.chave, self.estilo, self.texto = total, chave, estilo, texto
        self.listas, self.soma, self.lado = listas, soma or [], lado


def ler(nome):
    linhas, lado = [], ''
    with open(os.path.join(PASTA, nome), encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            s = raw.rstrip('\n')
            if not s.strip() or s.startswith('#'):
                continue
            if s.startswith('@'):
                lado = s[1:]
                continue
            campos = s.split(';')
            if campos[0] == 'T':
                linhas.append(Linha('T', None, campos[1], campos[2], {k: [] for k in LISTAS}, lado=lado))
            elif campos[0] == 'C':
                listas = {k: [] for k in LISTAS}
                for c in campos[4:]:
                    k, _, contas = c.partition(':')
                    if k.strip() not in listas:
                        raise ValueError('%s:%d: lista %r' % (nome, n, k))
                    listas[k.strip()] = contas.split()
                linhas.append(Linha('C', campos[1], campos[2], campos[3], listas, lado=lado))
            elif campos[0] == 'B':
                # the annual VAT lines carry their table ("03") before the text
                quadro = campos.pop(2) if len(campos) > 3 and campos[2].isdigit() else ''
                listas = {k: [] for k in LISTAS}
                for c in campos[3:]:
                    k, _, contas = c.partition(':')
                    listas[k.strip()] = contas.split()
                l = Linha('C', campos[1], 'L', campos[2], listas, lado=quadro)
                linhas.append(l)
            elif campos[0] == 'S':
                linhas.append(Linha('C', campos[1], campos[2], campos[3], None, campos[4].split(), lado=lado))
            else:
                raise ValueError('%s:%d: %r' % (nome, n, s))
    por_chave = {}
    for l in linhas:
        if l.chave in por_chave:
            raise ValueError('%s: chave repetida %s' % (nome, l.chave))
        if l.chave:
            por_chave[l.chave] = l

    def listas_de(l):
        if l.listas is None:
            l.listas = {k: [] for k in LISTAS}
            for c in l.soma:
                filho = listas_de(por_chave[c])
                for k in LISTAS:
                    l.listas[k] += [x for x in filho[k] if x not in l.listas[k]]
        return l.listas
    for l in linhas:
        listas_de(l)
    return linhas


def movimento(kinds):
    return sorted(c for c, k in kinds.items() if k == 'M')


def contagens(linhas, contas, lado=None):
    """Per movement account and list, how many detail lines of the side name it."""
    r = {c: {(s, k): 0 for s in 'AP' for k in LISTAS} for c in contas}
    for l in linhas:
        if l.soma or l.total != 'C':
            continue
        for k in LISTAS:
            for p in l.listas[k]:
                for c in contas:
                    if c.startswith(p):
                        r[c][(l.lado or 'A', k)] += 1
    return r


def verificar_codigos(nome, linhas, kinds):
    for l in linhas:
        for k in LISTAS:
            for p in l.listas[k]:
                if p not in kinds:
                    raise ValueError('%s: %s não existe no plano (%s)' % (nome, p, l.texto))


def verificar_balanco(linhas, kinds):
    contas = [c for c in movimento(kinds) if c[0] in '12345' or c.startswith('89') or c[0] in '67'
              or c.startswith('81')]
    erros = []
    for c, n in contagens(linhas, contas).items():
        if any(v > 1 for v in n.values()):
            erros.append('%s contada mais de uma vez' % c)
            continue
        # weight of the account's debit and credit balances in assets minus the other side
        psd = n[('A', 'SD')] - n[('A', 'MSD')] - n[('P', 'SD')] + n[('P', 'MSD')]
        psc = n[('A', 'SC')] - n[('A', 'MSC')] - n[('P', 'SC')] + n[('P', 'MSC')]
        if (psd, psc) != (1, -1):
            erros.append('%s: saldo devedor %+d, credor %+d' % (c, psd, psc))
    if erros:
        raise ValueError('balanço: ' + '; '.join(erros))


def verificar_resultados(nome, linhas, kinds):
    contas = [c for c in movimento(kinds) if c[0] in '67' or c.startswith('812')]
    erros = []
    for c, n in contagens(linhas, movimento(kinds)).items():
        usos = sum(n.values())
        esperado = 1 if c in contas else 0
        if usos != esperado or (esperado and n[('A', 'SC')] != 1):
            erros.append('%s em %d linhas' % (c, usos))
    if erros:
        raise ValueError(nome + ': ' + '; '.join(erros))


def verificar_caixas(nome, linhas, kinds, ignorada):
    """Every result account once: class 7 by its credit balance, class 6 and 812 by the debit one."""
    contas = movimento(kinds)
    erros = []
    uteis = [l for l in linhas if l.chave != ignorada]
    for c, n in contagens(uteis, contas).items():
        # a subtracted list takes an account back out of a box whose group named it
        sd, sc = n[('A', 'SD')] - n[('A', 'MSD')], n[('A', 'SC')] - n[('A', 'MSC')]
        if c[0] == '7':
            ok = (sd, sc) == (0, 1)
        elif c[0] == '6' or c.startswith('812'):
            ok = (sd, sc) == (1, 0)
        else:
            ok = not any(n.values())
        if not ok:
            erros.append('%s: saldo devedor em %+d caixas, credor em %+d' % (c, sd, sc))
    if erros:
        raise ValueError(nome + ': ' + '; '.join(erros))


def sql_caixas(tabela, prefixo, colunas, linhas):
    out = []
    for i, l in enumerate(linhas, 1):
        valores = {'Ordem': i * 10, 'Quadro': l.chave, 'Total': 'C', 'Descritivo': l.texto, 'Descricao': l.texto,
                   'Nivel': '1', 'Tipo': 'L', 'Soma': ''}
        cols = [prefixo + c for c in colunas] + [prefixo + c for c in ('ContasSD', 'ContasSC', 'ContasMenosSD',
                                                                         'ContasMenosSC')]
        out.append(insert_listas(tabela, cols, [valores[c] for c in colunas]
                                 + [lista_sql(l.listas[k]) for k in LISTAS]))
    return out


def verificar_fluxos(linhas, kinds):
    """Every movement account but cash once, by its credit balance, in a flow line; the last
    line is the cash of 11, 12 and 13."""
    fluxos = [l for l in linhas if l.chave != 'fim']
    erros = []
    for c, n in contagens(fluxos, movimento(kinds)).items():
        caixa = c[:2] in ('11', '12', '13')
        usos = sum(n.values())
        if (caixa and usos) or (not caixa and (usos != 1 or n[('A', 'SC')] != 1)):
            erros.append('%s em %d linhas' % (c, usos))
    fim = [l for l in linhas if l.chave == 'fim']
    if len(fim) != 1 or fim[0].listas['SD'] != ['11', '12', '13']:
        erros.append('a caixa no fim do período não é 11, 12 e 13')
    if erros:
        raise ValueError('fluxos: ' + '; '.join(erros))


def sql_fluxos(linhas):
    cols = ['FC_Ordem', 'FC_Total', 'FC_NivelA', 'FC_NivelB', 'FC_Tipo', 'FC_Grupo', 'FC_Descritivo',
            'FC_ContasSD', 'FC_ContasSC', 'FC_ContasMenosSD', 'FC_ContasMenosSC', 'FC_Diferente_1']
    out, grupo = [], ''
    for i, l in enumerate(linhas, 1):
        if l.estilo == 'H1':
            grupo = l.texto
        a, b = niveis_balanco(l.estilo)
        out.append(insert_listas('TabFluxos', cols, [i * 10, l.total, a, b, l.estilo, grupo[:50], l.texto]
                                 + [lista_sql(l.listas[k]) for k in LISTAS] + [False]))
    return out


def verificar_iva(nome, linhas):
    """Tax fields count one side only: credits of 2433 and 24342, debits of 2432 and 24341."""
    erros = []
    for l in linhas:
        if len(l.texto) > 50:
            erros.append('%s: texto com mais de 50 caracteres' % l.chave)
        for k in LISTAS:
            for p in l.listas[k]:
                if (p.startswith('2433') or p.startswith('24342')) and k not in ('SC', 'MSC'):
                    erros.append('%s: %s fora dos créditos' % (l.chave, p))
                if (p.startswith('2432') or p.startswith('24341')) and k not in ('SD', 'MSD'):
                    erros.append('%s: %s fora dos débitos' % (l.chave, p))
    if erros:
        raise ValueError(nome + ': ' + '; '.join(erros))


def planos_iva(kinds):
    """The template chart, and the older one in which the self-assessed VAT has no sub-accounts."""
    antigo = {c: k for c, k in kinds.items() if not (c.startswith('24334') and c != '24334')}
    antigo['24334'] = 'M'
    return (('modelo', kinds), ('24334 de movimento', antigo))


def verificar_imposto_uma_vez(nome, linhas, kinds):
    """On either chart every movement account of 2432 and 2433 counts once, net, in the tax fields:
    a listed account adds its own totals, its sub-accounts' included."""
    erros = []
    for plano, k in planos_iva(kinds):
        contas = [c for c in movimento(k) if c.startswith(('2432', '2433'))]
        for c, n in contagens(linhas, contas).items():
            sd, sc = n[('A', 'SD')] - n[('A', 'MSD')], n[('A', 'SC')] - n[('A', 'MSC')]
            if (sd, sc) != ((1, 0) if c.startswith('2432') else (0, 1)):
                erros.append('%s (%s): débitos em %+d campos, créditos em %+d' % (c, plano, sd, sc))
    if erros:
        raise ValueError(nome + ': ' + '; '.join(erros))


def sql_iva(linhas, anual):
    out = []
    for l in linhas:
        listas = [lista_sql(l.listas[k]) for k in LISTAS]
        if anual:
            out.append(insert_listas('TabIvaAno', ['AL_Codigo', 'AL_Quadro', 'AL_Descritivo', 'AL_Tipo', 'AL_ContasD',
                                                   'AL_ContasC', 'AL_ContasMenosD', 'AL_ContasMenosC'],
                                     [l.chave, l.lado, l.texto, ''] + listas))
        else:
            out.append(insert_listas('TabIvaMes', ['Q6_Codigo', 'Q6_Descritivo', 'Q6_Tipo', 'Q6_CONTA', 'Q6_ContasD',
                                                   'Q6_ContasC', 'Q6_ContasMenosD', 'Q6_ContasMenosC'],
                                     [int(l.chave), l.texto, '', ''] + listas))
    return out


def linhas_a04(balanco):
    """The IES balance annex from the balance sheet's lines: assets by their gross debit balances
    with their contra accounts as depreciation, the other side by the credit balances; the
    retained earnings and the net result keep their annex codes; totals unite their lines."""
    especiais = {'rt': ('A0288', ['56']), 'rlp': ('A0289', ['81'])}
    por_chave = {l.chave: l for l in balanco if l.chave}
    proprias = {}

    def listas(l):
        if l.chave in proprias:
            return proprias[l.chave]
        if l.chave in especiais:
            r = ([], especiais[l.chave][1], [], [])
        elif l.soma:
            r = ([], [], [], [])
            for c in l.soma:
                for x, y in zip(r, listas(por_chave[c])):
                    x += [v for v in y if v not in x]
        elif l.lado == 'A':
            r = (l.listas['SD'], [], [], l.listas['MSC'])
        else:
            r = ([], l.listas['SC'], [], [])
        proprias[l.chave] = r
        return r

    out, n = [], 0
    for l in balanco:
        if l.chave in especiais:
            quadro = especiais[l.chave][0]
        else:
            n += 1
            quadro = 'A02%02d' % n
        out.append((quadro, l) + (listas(l) if l.total == 'C' else ([], [], [], [])))
    return out


def sql_a04(linhas):
    cols = ['A4_Ordem', 'A4_Quadro', 'A4_Total', 'A4_NivelA', 'A4_NivelB', 'A4_Tipo', 'A4_AouP', 'A4_Grupo',
            'A4_Descritivo', 'A4_PedeAB', 'A4_PedeAA', 'A4_contasSD_AB', 'A4_contasSC_AB', 'A4_contasSD_AA',
            'A4_contasSC_AA']
    out, grupo = [], ''
    for i, (quadro, l, sd_ab, sc_ab, sd_aa, sc_aa) in enumerate(linhas, 1):
        if l.estilo == 'H2':
            grupo = l.texto
        a, b = niveis_balanco(l.estilo)
        out.append(insert_listas('TabBalA04', cols, [i * 10, quadro, l.total, a, b, l.estilo, l.lado, grupo[:40],
                                                     l.texto[:60], l.total == 'C', bool(sd_aa or sc_aa)]
                                 + [lista_sql(x) for x in (sd_ab, sc_ab, sd_aa, sc_aa)]))
    return out


def lista_sql(contas):
    if not contas:
        return None
    return CRLF, contas


def valor(v):
    if isinstance(v, tuple) and v and v[0] is CRLF:
        return ' || char(13, 10) || '.join("'%s'" % c for c in v[1])
    from seedlib import q
    return q(v)


def insert_listas(tabela, colunas, valores):
    return 'INSERT INTO %s (%s) VALUES (%s);' % (tabela, ', '.join(colunas), ', '.join(valor(v) for v in valores))


def niveis_balanco(estilo):
    return {'H1': ('1', ''), 'H2': ('2', ''), 'L': ('3', '1'), 'S': ('3', '2'), 'TT': ('3', '3')}[estilo]


def nivel_demonstracao(estilo):
    return {'L': '1', 'S': '2', 'TT': '3'}[estilo]


def sql_balanco(linhas):
    cols = ['BC_Ordem', 'BC_AouP', 'BC_NivelA', 'BC_NivelB', 'BC_Total', 'BC_Tipo', 'BC_Grupo', 'BC_Descritivo',
            'BC_ContasSD', 'BC_ContasSC', 'BC_ContasMenosSD', 'BC_ContasMenosSC', 'BC_Diferente_1']
    out, grupo = [], ''
    for i, l in enumerate(linhas, 1):
        if l.estilo == 'H2':
            grupo = l.texto
        a, b = niveis_balanco(l.estilo)
        out.append(insert_listas('TabBalCon', cols, [i * 10, l.lado, a, b, l.total, l.estilo, grupo[:30], l.texto]
                                 + [lista_sql(l.listas[k]) for k in LISTAS] + [False]))
    return out


def sql_demonstracao(tabela, prefixo, linhas):
    cols = [prefixo + c for c in ('Ordem', 'Total', 'Nivel', 'Tipo', 'Descritivo', 'ContasSD', 'ContasSC',
                                  'ContasMenosSD', 'ContasMenosSC', 'Diferente_1')]
    return [insert_listas(tabela, cols, [i * 10, l.total, nivel_demonstracao(l.estilo), l.estilo, l.texto]
                          + [lista_sql(l.listas[k]) for k in LISTAS] + [False])
            for i, l in enumerate(linhas, 1)]


def gerar(kinds):
    """The SQL lines of every map table, after the checks."""
    bal = ler('balcon.txt')
    verificar_codigos('balcon', bal, kinds)
    verificar_balanco(bal, kinds)
    out = ['BEGIN;', 'DELETE FROM TabBalCon;'] + sql_balanco(bal)
    out += ['DELETE FROM TabBalA04;'] + sql_a04(linhas_a04(bal))
    for ficheiro, tabela, prefixo in (('demnat.txt', 'TabDemNat', 'DN_'), ('demfun.txt', 'TabDemFun', 'DF_')):
        linhas = ler(ficheiro)
        verificar_codigos(ficheiro, linhas, kinds)
        verificar_resultados(ficheiro, linhas, kinds)
        out += ['DELETE FROM %s;' % tabela] + sql_demonstracao(tabela, prefixo, linhas)
    flx = ler('fluxos.txt')
    verificar_codigos('fluxos', flx, kinds)
    verificar_fluxos(flx, kinds)
    out += ['DELETE FROM TabFluxos;'] + sql_fluxos(flx)
    i05 = ler('demi05.txt')
    verificar_codigos('demi05', i05, kinds)
    verificar_caixas('demi05', i05, kinds, None)
    out += ['DELETE FROM TabDemI05;'] + sql_caixas('TabDemI05', 'I5_', ['Ordem', 'Quadro', 'Total', 'Nivel',
                                                                         'Descricao', 'Tipo'], i05)
    a03 = ler('dema03.txt')
    verificar_codigos('dema03', a03, kinds)
    verificar_caixas('dema03', a03, kinds, 'A0122')
    out += ['DELETE FROM TabDemA03;'] + sql_caixas('TabDemA03', 'A3_', ['Ordem', 'Quadro', 'Total', 'Soma', 'Tipo',
                                                                         'Descritivo'], a03)
    for ficheiro, anual in (('ivames.txt', False), ('ivaano.txt', True)):
        linhas = ler(ficheiro)
        verificar_codigos(ficheiro, linhas, kinds)
        verificar_iva(ficheiro, linhas)
        if not anual:
            verificar_imposto_uma_vez(ficheiro, linhas, kinds)
        out += ['DELETE FROM %s;' % ('TabIvaAno' if anual else 'TabIvaMes')] + sql_iva(linhas, anual)
    return out + ['COMMIT;']


CABECALHO = [
    'Definições dos mapas oficiais (balanço e demonstrações dos resultados do modelo normal da',
    'Portaria 220/2015, fluxos de caixa pelo método direto, anexos A e I da IES, IVA) para o código de contas do SNC; listas em CR LF.',
    'Dados: tools/seed/data/mapas.']


def escrever(kinds):
    from seedlib import write_sql
    confianca = confianca_campos()
    escrever_modelos_iva(confianca)
    escrever_fontes(kinds, confianca)
    return write_sql('comum_seed_40_mapas.sql', CABECALHO, gerar(kinds))


QUADROS_ANEXO_L = {'03': 'Operações ativas', '04': 'Operações passivas', '05': 'Operações com o exterior',
                   '06': 'Regularizações'}

CONFIANCA = {'C': 'confirmado', 'P': 'em parte', 'U': 'não confirmado'}


def confianca_campos():
    """What the public sources confirm of each field's caption, from campos_iva.md: field ('1',
    'L01') -> (letter C, P or U, source ids). A row that covers several fields confirms none of
    their captions; a field the survey does not name is unconfirmed."""
    import re
    r, seccao = {}, None
    with open(os.path.join(PASTA, 'campos_iva.md'), encoding='utf-8') as f:
        for linha in f:
            if linha.startswith('## '):
                seccao = {'1': 'Q', '2': 'L'}.get(linha[3:4])
                continue
            if not seccao or not linha.startswith('|'):
                continue
            celulas = [c.strip() for c in linha.strip().strip('|').split('|')]
            if len(celulas) < 3:
                continue
            campos = []
            for parte in celulas[0].split(','):
                m = re.fullmatch(r'(L?)(\d+)(?:-L?(\d+))?', parte.strip())
                if not m:
                    campos = []
                    break
                de, ate = int(m.group(2)), int(m.group(3) or m.group(2))
                campos += [('L%02d' % n) if m.group(1) else str(n) for n in range(de, ate + 1)]
            if not campos or (seccao == 'L') != campos[0].startswith('L'):
                continue
            etiquetas = re.findall(r'\[([CPU])([^\]]*)\]', celulas[2])
            letra = etiquetas[0][0] if etiquetas and len(campos) == 1 else 'U'
            fontes = sorted({s for _l, t in etiquetas for s in re.findall(r'S\d+', t)}, key=lambda x: int(x[1:]))
            for c in campos:
                r[c] = (letra, fontes)
    return r


def chave_campo(l, anual):
    return l.chave if anual else str(int(l.chave))


def confirmado(confianca, l, anual):
    return confianca.get(chave_campo(l, anual), ('U', []))[0] == 'C'


def xml_texto(nome, topo, texto, esquerda=0, largura=18, altura=4.8, extra=''):
    from xml.sax.saxutils import escape
    return ('      <text name="%s"%s top="%.1f" width="%g" height="%g" valign="center"%s>%s</text>'
            % (nome, (' left="%g"' % esquerda) if esquerda else '', topo, largura, altura, extra, escape(texto)))


def cabecalho_pagina(n, titulo):
    return ['    <band type="PageHeader" name="Cabecalho%d" height="30">' % n,
            '      <text name="Firma%d" width="130" height="6" style="Titulo" fontSize="11">[FirmaNome]</text>' % n,
            '      <text name="Contrib%d" left="130" width="60" height="6" align="right" style="Titulo" fontSize="9">'
            "[IIF(FirmaContrib = '', '', 'NIF ' + FirmaContrib)]</text>" % n,
            '      <text name="Titulo%d" top="8" width="190" height="7" align="center" bold="true" fontSize="12">%s</text>'
            % (n, titulo),
            '      <text name="Periodo%d" top="15" width="130" height="5" fontSize="9">[&quot;Titulo do Mapa&quot;]</text>' % n,
            '      <text name="Moeda%d" left="130" top="15" width="60" height="5" align="right" fontSize="8">'
            'Valores em euros</text>' % n,
            '      <text name="HCampo%d" top="23" width="18" height="6" align="center" style="Cabecalho" '
            'valign="center">Campo</text>' % n,
            '      <text name="HDescricao%d" left="20" top="23" width="128" height="6" style="Cabecalho" '
            'valign="center">Descrição</text>' % n,
            '      <text name="HValor%d" left="150" top="23" width="40" height="6" align="right" style="Cabecalho" '
            'valign="center">Valor</text>' % n,
            '    </band>',
            '    <band type="PageFooter" name="Rodape%d" height="5">' % n,
            '      <text name="Programa%d" width="120" style="Rodape">Calvinor</text>' % n,
            '      <text name="Pagina%d" left="120" width="70" align="right" style="Rodape">Página [Page] - '
            "[FormatDateTime('dd/mm/yyyy', Date)]</text>" % n,
            '    </band>']


def valor_campo(variavel):
    """A box's amount, or "não definido" when the window passes it as Null (no account in its
    lines): a Null has no text, an amount always has some."""
    return ('[IIF(Length(&quot;%s&quot;) = 0, \'não definido\', &quot;%s&quot;)]' % (variavel, variavel))


def linhas_campos(l, topo, anual, confianca, altura):
    """The field's number, its text (in italics with "*" when the sources do not confirm it as the
    form's) and its value."""
    v = l.chave if anual else 'Q%02d' % int(l.chave)
    numero = l.chave if anual else str(int(l.chave))
    proprio = not confirmado(confianca, l, anual)
    out = [xml_texto('C' + v, topo, numero, altura=altura, extra=' align="center" fontSize="8" frame="all"'),
           # a style replaces the whole font: the italic caption goes without one
           xml_texto('D' + v, topo, l.texto, 20, 124, altura, ' fontSize="8" italic="true"' if proprio else ' style="Dados"')]
    if proprio:
        out.append(xml_texto('N' + v, topo, '*', 144, 4, altura, ' fontSize="8"'))
    out.append('      <text name="V%s" left="150" top="%.1f" width="40" height="%g" align="right" valign="center" '
               'format="#,##0.00" fontSize="8" frame="all">%s</text>' % (v, topo, altura, valor_campo(v)))
    return out


def banda(nome, titulo, corpo, altura, visivel=None, estilo='Grupo'):
    vis = (' visible="%s"' % visivel) if visivel else ''
    out = ['    <band type="MasterData" name="%s" height="%.1f" rowCount="1"%s>' % (nome, altura, vis)]
    if titulo:
        out.append(xml_texto('T' + nome, 0, titulo, largura=190, altura=6, extra=' style="%s"' % estilo))
    return out + corpo + ['    </band>']


def notas_rodape(n, variaveis, tabela):
    """The legend of "*" and of "não definido", the latter only when some box is not defined."""
    algum = ' or '.join('Length(&quot;%s&quot;) = 0' % v for v in variaveis)
    return banda('Legenda%d' % n, None, [
        xml_texto('Asterisco%d' % n, 1, '* Texto do programa: a designação do campo no impresso não foi confirmada '
                  'nas fontes públicas. Confira-a no impresso em vigor.', largura=190, altura=4,
                  extra=' fontSize="7" italic="true"'),
        xml_texto('NaoDefinido%d' % n, 5, 'não definido: nenhuma conta da tabela %s (Configurar tabela) está no '
                  'plano da firma; o campo fica por preencher.' % tabela, largura=190, altura=4,
                  extra=' fontSize="7" visible="%s"' % algum)], 10)


def modelo_quadro_06(linhas, confianca):
    """The periodic VAT template: Quadro 06 with its fields in the order of the definition, the
    form's totals 10 and 11, the result the form gives from the fields it receives beside the
    settlement posted (65 to 68), and Quadro 06-A on its own page."""
    passo, altura, topo = 5.4, 4.8, 7.0
    por = {int(l.chave): l for l in linhas}
    apuramento = [65, 66, 67, 68]
    quadro_a = [c for c in por if c >= 97]
    corpo, y = [], topo
    for l in linhas:
        c = int(l.chave)
        if c in apuramento or c in quadro_a:
            continue
        if c == 12:
            # The form's own totals of the intra-Community acquisitions.
            for campo, texto, expr in (('10', 'Aquisições intracomunitárias - TOTAL (10 = 12 + 14 + 15)',
                                        '0 + &quot;Q12&quot; + &quot;Q14&quot; + &quot;Q15&quot;'),
                                       ('11', 'TOTAL (11 = 13)', '0 + &quot;Q13&quot;')):
                corpo += [xml_texto('CQ' + campo, y, campo, extra=' align="center" fontSize="8" frame="all"'),
                          xml_texto('DQ' + campo, y, texto, 20, 124, altura, ' style="Dados"'),
                          '      <text name="VQ%s" left="150" top="%.1f" width="40" height="%g" align="right" '
                          'valign="center" format="#,##0.00" fontSize="8" frame="all">[%s]</text>'
                          % (campo, y, altura, expr)]
                y += passo
        corpo += linhas_campos(l, y, False, confianca, altura)
        y += passo
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Declaração periódica do IVA: o Quadro 06 numa página, o Quadro 06-A noutra só com a variável '
           '"Quadro 06A". Gerado por tools/seed/mapas.py a partir de tools/seed/data/mapas/ivames.txt. -->',
           '<report title="Declaração Periódica de IVA - Quadro 06">',
           '  <page name="Page1" width="210" height="297" leftMargin="10" topMargin="10" rightMargin="10" '
           'bottomMargin="10">']
    out += cabecalho_pagina(1, 'DECLARAÇÃO PERIÓDICA DO IVA - QUADRO 06')
    out += banda('Quadro06', 'Quadro 06 - Campos calculados das contas', corpo, y + 1)

    estado = '0 + ' + ' + '.join('&quot;Q%02d&quot;' % c for c in (2, 4, 6, 13, 17, 19, 41))
    passivo = '0 + ' + ' + '.join('&quot;Q%02d&quot;' % c for c in (20, 21, 22, 23, 24, 40, 61))
    pagar = 'IIF(%s &gt; %s, %s - (%s), 0)' % (estado, passivo, estado, passivo)
    recuperar = 'IIF(%s &gt; %s, %s - (%s), 0)' % (passivo, estado, passivo, estado)
    resultado, y = [], topo
    for nome, texto, expr, negrito in (
            ('Estado', 'Imposto a favor do Estado (2 + 4 + 6 + 11 + 17 + 19 + 41)', estado, False),
            ('SujeitoPassivo', 'Imposto a favor do sujeito passivo (20 + 21 + 22 + 23 + 24 + 40 + 61)', passivo, False),
            ('Entregar', 'Imposto a entregar ao Estado', pagar, True),
            ('Recuperar', 'Imposto a recuperar', recuperar, True)):
        b = ' bold="true"' if negrito else ''
        resultado += [xml_texto('D' + nome, y, texto, 20, 124, altura, ' fontSize="8"' + b if negrito else ' style="Dados"'),
                      '      <text name="V%s" left="150" top="%.1f" width="40" height="%g" align="right" '
                      'valign="center" format="#,##0.00" fontSize="8" frame="all"%s>[%s]</text>'
                      % (nome, y, altura, b, expr)]
        y += passo
    out += banda('Resultado', 'Resultado do impresso, calculado dos campos acima', resultado, y + 1)

    lancado, y = [], topo
    for c in apuramento:
        lancado += linhas_campos(por[c], y, False, confianca, altura)
        y += passo
    out += banda('Apuramento', 'Apuramento lançado nas contas (campos 65 a 68 do programa)', lancado, y + 1)
    nada = ' and '.join('&quot;Q%02d&quot; = 0' % c for c in apuramento)
    imposto = '(%s &lt;&gt; 0 or %s &lt;&gt; 0)' % (estado, passivo)
    out += banda('NaoLancado', None, [xml_texto('TNaoLancado', 0.5, 'Apuramento do IVA não lançado no período',
                                                largura=190, altura=5, extra=' bold="true" fontSize="9"')],
                 7, '(%s) and %s' % (nada, imposto))
    out += banda('Diferente', None, [xml_texto('TDiferente', 0.5, 'O apuramento lançado (campos 65 e 66) difere '
                                               'do resultado do impresso.',
                                               largura=190, altura=5, extra=' bold="true" fontSize="9"')],
                 7, 'not (%s) and (&quot;Q65&quot; &lt;&gt; %s or &quot;Q66&quot; &lt;&gt; %s)' % (nada, pagar, recuperar))
    out += notas_rodape(1, ['Q%02d' % int(l.chave) for l in linhas if int(l.chave) not in quadro_a], 'do IVA Periódico')
    out += ['  </page>',
            '  <page name="Page2" width="210" height="297" leftMargin="10" topMargin="10" rightMargin="10" '
            'bottomMargin="10" visible="&quot;Quadro 06A&quot;">']
    out += cabecalho_pagina(2, 'DECLARAÇÃO PERIÓDICA DO IVA - QUADRO 06-A')
    corpo, y = [], topo
    for c in sorted(quadro_a):
        corpo += linhas_campos(por[c], y, False, confianca, altura)
        y += passo
    out += banda('Quadro06A', 'Quadro 06-A - Operações em que, como adquirente, liquidou o imposto', corpo, y + 1)
    out += notas_rodape(2, ['Q%02d' % c for c in sorted(quadro_a)], 'do IVA Periódico')
    return '\n'.join(out + ['  </page>', '</report>']) + '\n'


def modelo_anexo_l(linhas, confianca):
    """The annual VAT template: one band per table of the annex, one row per line of the map
    definition, with the line's own text, so that the template prints what the table holds."""
    por_quadro = {}
    for l in linhas:
        if l.lado not in QUADROS_ANEXO_L:
            raise ValueError('ivaano: %s sem quadro conhecido (%r)' % (l.chave, l.lado))
        por_quadro.setdefault(l.lado, []).append(l)
    passo, topo = 4.0, 7.0
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Declaração anual do IVA, Anexo L: os campos dos Quadros 03 a 06. Gerado por tools/seed/mapas.py'
           ' a partir de tools/seed/data/mapas/ivaano.txt. -->',
           '<report title="Declaração Anual de IVA - Anexo L">',
           '  <page name="Page1" width="210" height="297" leftMargin="10" topMargin="10" rightMargin="10" '
           'bottomMargin="10">']
    out += cabecalho_pagina(1, 'DECLARAÇÃO ANUAL DO IVA - ANEXO L')
    for quadro in sorted(por_quadro):
        caixas = por_quadro[quadro]
        corpo = []
        for i, l in enumerate(caixas):
            corpo += linhas_campos(l, topo + passo * i, True, confianca, 3.4)
        out += banda('Quadro' + quadro, 'Quadro %s - %s' % (quadro, QUADROS_ANEXO_L[quadro]), corpo,
                     topo + passo * len(caixas))
    out += notas_rodape(1, [l.chave for l in linhas], 'do IVA Anual - Anexo L')
    return '\n'.join(out + ['  </page>', '</report>']) + '\n'


def escrever_modelos_iva(confianca):
    from seedlib import REPO
    for nome, texto in (('MapaIvaAno.fr3', modelo_anexo_l(ler('ivaano.txt'), confianca)),
                        ('MapaIvaMes.fr3', modelo_quadro_06(ler('ivames.txt'), confianca))):
        with open(os.path.join(REPO, 'System', 'Reports', nome), 'w', encoding='utf-8', newline='\n') as f:
            f.write(texto)


def fontes_iva(confianca):
    """The VAT sections of FONTES.md: per field, the program's text, what the sources confirm of it
    and the accounts of its lines."""
    partes = []
    for ficheiro, anual in (('ivames.txt', False), ('ivaano.txt', True)):
        partes.append('\n## `%s`\n\n| campo | texto no mapa | texto do impresso | fontes | contas |\n|---|---|---|---|---|'
                      % ficheiro)
        for l in ler(ficheiro):
            letra, fontes = confianca.get(chave_campo(l, anual), ('U', []))
            contas = '; '.join('%s: %s' % (k, ' '.join(l.listas[k])) for k in LISTAS if l.listas[k])
            partes.append('| %s | %s | %s | %s | %s |' % (chave_campo(l, anual), l.texto, CONFIANCA[letra],
                                                          ', '.join(fontes) or '—', contas or '(sem contas)'))
    return partes


# The result statements and the IES boxes, with the accounts they take: classes 6 and 7 and 812.
RESULTADOS = (('demnat.txt', None), ('demfun.txt', None), ('demi05.txt', None), ('dema03.txt', 'A0122'))

FONTES_CABECALHO = """# Fontes das definições dos mapas

Gerado por `tools/seed/mapas.py` (não editar à mão). Cada mapa segue:

- balanço (`balcon.txt`) e demonstrações dos resultados por naturezas e por funções (`demnat.txt`,
  `demfun.txt`): modelos normais da Portaria n.º 220/2015, sobre o código de contas da Portaria
  n.º 218/2015 (`../snc_codigo_contas.txt`); o anexo A-04 da IES sai das linhas do balanço;
- fluxos de caixa (`fluxos.txt`): modelo da Portaria n.º 220/2015, método direto;
- IES, anexos A (Quadro 03, `dema03.txt`) e I (Quadro 05, `demi05.txt`): as caixas da declaração;
- declaração periódica do IVA, Quadros 06 e 06-A (`ivames.txt`), e anexo L da declaração anual
  (`ivaano.txt`): os campos dos impressos, sobre as contas 243 do código de contas e as subcontas
  próprias por taxa e mercado (as linhas "+" do código de contas). Os textos do anexo L dos campos
  L47 a L53 e L69 a L79 dizem só o número do campo (ver `ivaano.txt`).

Os textos dos campos do IVA não são todos os do impresso: `campos_iva.md` guarda o que as fontes
públicas confirmam de cada campo dos dois impressos, com a sua confiança (C confirmado, P em parte,
U não confirmado) e as fontes (S1 a S12, no fim desse ficheiro). As tabelas do fim deste ficheiro dizem,
campo a campo, o texto que o mapa imprime, se o texto do impresso está confirmado e as contas da linha;
os modelos imprimem em itálico e com "*" os textos que as fontes não confirmam. Um campo sem linha em
`campos_iva.md` conta como não confirmado; uma linha que junta vários campos não confirma o texto de
nenhum.

As linhas das demonstrações dos resultados e as caixas da IES juntam linhas oficiais da Taxonomia S
(Portaria n.º 302/2016, Anexo II, `../taxonomias/taxonomia-S-snc-base.csv`). O gerador confere que
cada código da taxonomia das classes 6 e 7 e da 812 cai inteiro numa só linha de cada mapa (nenhuma
linha oficial repartida) e escreve abaixo, por linha, os códigos que ela junta, e no fim o texto oficial
de cada código citado.
"""


def codigos_taxonomia(kinds, linhas_taxonomia):
    """The taxonomy S code of each result movement account, by the chart's assignment."""
    from taxonomias import assign
    return {c: assign(c, linhas_taxonomia) for c in movimento(kinds) if c[0] in '67' or c.startswith('812')}


def fontes_de(nome, linhas, codigos, ignorada):
    """[(line, [taxonomy codes])] of a result map; raises when a taxonomy code is split between lines."""
    onde = {}
    out = []
    for l in linhas:
        if l.soma or l.total != 'C' or l.chave == ignorada:
            continue
        n = contagens([l], list(codigos))
        contas = [c for c, k in n.items() if any(v for v in k.values()) and
                  (k[('A', 'SD')] - k[('A', 'MSD')] or k[('A', 'SC')] - k[('A', 'MSC')])]
        taxos = sorted({codigos[c] for c in contas})
        for c in contas:
            onde.setdefault(codigos[c], set()).add(l.chave or l.texto)
        out.append((l, taxos))
    repartidos = {t: sorted(v) for t, v in onde.items() if len(v) > 1}
    if repartidos:
        raise ValueError('%s: códigos da taxonomia repartidos por linhas: %s' % (nome, repartidos))
    return out


def intervalos(numeros):
    """"506-512, 515" for [506, ..., 512, 515]."""
    out, i = [], 0
    while i < len(numeros):
        j = i
        while j + 1 < len(numeros) and numeros[j + 1] == numeros[j] + 1:
            j += 1
        out.append('%d' % numeros[i] if i == j else '%d-%d' % (numeros[i], numeros[j]))
        i = j + 1
    return ', '.join(out)


def escrever_fontes(kinds, confianca):
    from taxonomias import load
    taxonomia = load('S')
    textos = {t: d for t, _c, d, _o in taxonomia}
    codigos = codigos_taxonomia(kinds, taxonomia)
    partes = [FONTES_CABECALHO]
    for ficheiro, ignorada in RESULTADOS:
        partes.append('\n## `%s`\n\n| linha | taxonomia S |\n|---|---|' % ficheiro)
        for l, taxos in fontes_de(ficheiro, ler(ficheiro), codigos, ignorada):
            rotulo = (l.chave + ' ' if l.chave and l.chave[0] in 'AI' else '') + l.texto
            partes.append('| %s | %s |' % (rotulo, intervalos(taxos) or '(sem contas no código de contas)'))
    partes.append('\n## Códigos da taxonomia S citados\n\n| código | texto oficial |\n|---|---|')
    citados = sorted({t for ficheiro, ignorada in RESULTADOS
                      for _l, taxos in fontes_de(ficheiro, ler(ficheiro), codigos, ignorada) for t in taxos})
    partes += ['| %d | %s |' % (t, textos[t]) for t in citados]
    partes += fontes_iva(confianca)
    with open(os.path.join(PASTA, 'FONTES.md'), 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(partes) + '\n')


if __name__ == '__main__':
    # Only this file, without the taxonomies that the full generator reads.
    from seedlib import chart_kinds, read_chart
    escrever(chart_kinds(read_chart('snc_codigo_contas.txt')))
