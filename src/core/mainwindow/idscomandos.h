#pragma once
// The ids of the main window's commands, every subsystem's in one list: an id is the tag its menu
// items, toolbar buttons and side-panel groups carry, and the settings and the pages that run a
// command by its number keep these values. A new command takes a free number here.
namespace Ids {

// --- "&Firmas"; also the side panel's "Firmas" group.
inline constexpr int GestaoFirmas = 10;
inline constexpr int CopiasSeguranca = 91;
inline constexpr int ManutencaoFicheiros = 92;
inline constexpr int ConfigurarPrograma = 93;
inline constexpr int ChavesAcesso = 97;
inline constexpr int Sair = 99;

// --- "&Planos"
inline constexpr int PlanoGeral = 11;
inline constexpr int PlanoAnalitico = 12;
inline constexpr int PlanoCentrosCusto = 13;

// --- "&Lançamentos"
inline constexpr int LancamentosNormais = 41;
inline constexpr int LancamentosAutomatizados = 42;
inline constexpr int ConciliacaoBancaria = 61;

// --- "Fim de ano"
inline constexpr int AberturaAno = 51;
inline constexpr int Transferencias811 = 52;
inline constexpr int Transferencias818 = 53;
inline constexpr int TransferenciaSaldos = 54;

// --- "&Ver" and the status bar
inline constexpr int MenuLateral = 941;
inline constexpr int BarrasFerramentas = 942;
inline constexpr int AbasSuperiores = 943;
inline constexpr int VistaPorOmissao = 944;  // every view option back on, the menus hidden
inline constexpr int EcraInteiro = 197;
inline constexpr int Calculadora = 98;
inline constexpr int MostrarMenuLateral = 194;
inline constexpr int MudarUtilizador = 198;
inline constexpr int DataTrabalho = 199;

// --- "Programador"
inline constexpr int MapaExemplo = 87;
inline constexpr int PaginaModelos = 88;
inline constexpr int JanelaProgramador = 89;

// --- the toolbar's "Período": 0 (opening) to 15.
inline constexpr int PrimeiroPeriodo = 1000;
inline constexpr int UltimoPeriodo = 1015;
constexpr int Periodo(int p) { return PrimeiroPeriodo + p; }

// --- "&Tabelas": each chooses its table on the tables page.
inline constexpr int TabelaTiposMovimentos = 2001;
inline constexpr int TabelaTiposDiarios = 2002;
inline constexpr int TabelaLancamentosAutomatizados = 2003;
inline constexpr int TabelaIvaPeriodico = 2004;
inline constexpr int TabelaBalanco = 2005;
inline constexpr int TabelaFluxosCaixa = 2006;
inline constexpr int TabelaDemonstracaoFuncoes = 2007;
inline constexpr int TabelaDemonstracaoNaturezas = 2008;
inline constexpr int TabelaIvaAnual = 2009;
inline constexpr int TabelaBalancoAnexoA = 2010;
inline constexpr int TabelaDemonstracaoAnexoA = 2011;
inline constexpr int TabelaDemonstracaoAnexoI = 2012;
inline constexpr int TabelaRecapitulativos = 2013;
inline constexpr int TabelaTaxonomias = 2014;
inline constexpr int TabelasIESSemEscolha = 2015;  // no menu item

// --- "&Mapas"
inline constexpr int Balancetes = 5001;
inline constexpr int Extractos = 5002;
inline constexpr int Diarios = 5003;
inline constexpr int IvaPeriodico = 5004;
inline constexpr int Balanco = 5005;
inline constexpr int FluxosCaixa = 5006;
inline constexpr int DemonstracaoFuncoes = 5007;
inline constexpr int DemonstracaoNaturezas = 5008;
inline constexpr int MapaExploracao = 5009;
inline constexpr int IvaAnual = 5010;
inline constexpr int BalancoAnexoA = 5011;
inline constexpr int DemonstracaoAnexoA = 5012;
inline constexpr int DemonstracaoAnexoI = 5013;
inline constexpr int Recapitulativos = 5014;

// --- "&Exportar/Importar"
inline constexpr int ExportarSaft = 9801;
inline constexpr int ImportarDumtaviro = 9802;
inline constexpr int ExportarDefir = 9803;
inline constexpr int ExportarATD = 9804;
inline constexpr int ExportarMovimentos = 9805;
inline constexpr int ImportarMovimentos = 9806;
inline constexpr int ImportarMovimentosAP = 9807;
inline constexpr int ImportarSaftPT = 9808;
inline constexpr int ImportarEFatura = 9809;

// --- the side panel's groups: the group's command runs its chosen item.
inline constexpr int GrupoFirmas = GestaoFirmas;
inline constexpr int GrupoLancamentos = 111;
inline constexpr int GrupoPlanos = 112;
inline constexpr int GrupoTabelas = 113;
inline constexpr int GrupoTabelasGenericas = 121;
inline constexpr int GrupoTabelasMapasGerais = 122;
inline constexpr int GrupoTabelasIES = 123;
inline constexpr int GrupoMapasGerais = 131;
inline constexpr int GrupoMapasPrincipais = 132;
inline constexpr int GrupoDeclaracoesAnuais = 133;
inline constexpr int GrupoCopiasManutencao = 141;
inline constexpr int GrupoAcessos = 142;
inline constexpr int GrupoExportacao = 143;
inline constexpr int GrupoImportacao = 144;

} // namespace Ids

// The "&Ajuda" menu's items: not commands (TForm1::MenuAjuda runs them), their numbers apart.
namespace IdsAjuda {

inline constexpr int Instrucoes = 11;
inline constexpr int InstrucoesOnline = 55;
inline constexpr int InstrucoesPdf = 56;
inline constexpr int PortalFinancas = 61;
inline constexpr int Occ = 62;
inline constexpr int SegurancaSocial = 63;
inline constexpr int DiariosRepublica = 64;
inline constexpr int ProcurarActualizacao = 51;
inline constexpr int SuporteRemoto = 52;
inline constexpr int SuporteErros = 71;
inline constexpr int AcercaDe = 81;

} // namespace IdsAjuda
