#!/usr/bin/env python3
# Writes the seeds of fuzz_estado_pasta (see the target for the input's layout): the states a
# user meets most, one file each, in seeds/fuzz_estado_pasta/.
import os

DVP, DAT, LISTA, TRAVA, TMP_DVP, TMP_DAT, LISTA_TMP = range(7)
AUSENTE, REGULAR, LIGACAO_FORA, LIGACAO_DENTRO, PENDENTE, FIFO, PASTA, DURA = range(8)
VELHO, NOVO, CORTADO, DA_ENTRADA = range(4)  # a member's or temporary's bytes
ESCRITOR, ESCRITOR_CORTADO, ESCRITOR_MAIS, QUALQUER = range(4)  # a list's
REGISTRO, REGISTRO_CORTADO, VAZIO = 0, 1, 2  # the lock's
MARCADO = 4
OUTRO, SO_LEITURA = 8, 16
LER, CONFIRMAR, MATAR_E_LER_DUAS, MATAR = range(4)
DA_USUARIA, COMPARTILHADA, DO_OUTRO, DO_OUTRO_FIXA = range(4)


def entrada(acao, pasta=DA_USUARIA, parada=1, nomes=None, pedacos=()):
    nomes = nomes or {}
    b = bytes([acao | ((parada - 1) << 2) | (pasta << 6)])
    for k in range(7):
        tipo, conteudo = nomes.get(k, (AUSENTE, 0))
        if isinstance(tipo, tuple):
            tipo = tipo[0] | tipo[1]
        b += bytes([tipo, conteudo])
    return b + b"\0".join(pedacos)


velho = {DVP: (REGULAR, VELHO), DAT: (REGULAR, VELHO)}
novos = {TMP_DVP: (REGULAR, NOVO), TMP_DAT: (REGULAR, NOVO)}
sementes = {
    "vazia": entrada(LER),
    "velho_confirmado": entrada(CONFIRMAR, nomes=velho),
    "velho_confirmado_na_compartilhada": entrada(CONFIRMAR, COMPARTILHADA, nomes=velho),
    "velho_na_pasta_do_outro": entrada(CONFIRMAR, DO_OUTRO, nomes=velho),
    "velho_do_outro_na_pasta_fixa": entrada(CONFIRMAR, DO_OUTRO_FIXA,
                                             nomes={DVP: (REGULAR | OUTRO, VELHO), DAT: (REGULAR | OUTRO, VELHO)}),
    "lista_do_escritor": entrada(LER, nomes={**velho, **novos, LISTA: (REGULAR, ESCRITOR)}),
    "lista_do_escritor_cortada": entrada(MATAR_E_LER_DUAS, parada=3,
                                         nomes={**velho, **novos, LISTA: (REGULAR, ESCRITOR_CORTADO)}),
    "lista_de_outro_usuario": entrada(CONFIRMAR, COMPARTILHADA,
                                      nomes={**velho, **novos, LISTA: (REGULAR | OUTRO, ESCRITOR)}),
    "lista_com_linhas": entrada(LER, nomes={**velho, **novos, LISTA: (REGULAR, ESCRITOR_MAIS)},
                                pedacos=[b"saida.dat\t\t-\t-"]),
    "nomes_reservados_sem_lista": entrada(LER, nomes={DVP: (REGULAR, MARCADO), DAT: (REGULAR, MARCADO),
                                                      TRAVA: (REGULAR, REGISTRO)}),
    "reservados_e_temporarios": entrada(CONFIRMAR, nomes={DVP: (REGULAR, MARCADO), DAT: (REGULAR, MARCADO),
                                                          TMP_DVP: (REGULAR, NOVO | MARCADO),
                                                          TMP_DAT: (REGULAR, NOVO | MARCADO),
                                                          TRAVA: (REGULAR, REGISTRO)}),
    "registro_de_outro": entrada(CONFIRMAR, COMPARTILHADA,
                                 nomes={DVP: (REGULAR, MARCADO), DAT: (REGULAR, MARCADO),
                                        TRAVA: (REGULAR | OUTRO, REGISTRO)}),
    "trava_de_outro_vazia": entrada(CONFIRMAR, COMPARTILHADA, nomes={**velho, TRAVA: (REGULAR | OUTRO, VAZIO)}),
    "ligacao_ao_privado": entrada(CONFIRMAR, COMPARTILHADA,
                                  nomes={DVP: ((LIGACAO_FORA | OUTRO) | (1 << 5), 0), DAT: (REGULAR, VELHO)}),
    "ligacao_ao_privado_no_temporario": entrada(CONFIRMAR, DO_OUTRO,
                                                nomes={**velho, TMP_DAT: (LIGACAO_FORA | OUTRO | (1 << 5), 0),
                                                       TMP_DVP: (REGULAR, NOVO), LISTA: (REGULAR, ESCRITOR)}),
    "ligacao_a_pasta_privada": entrada(CONFIRMAR, COMPARTILHADA,
                                       nomes={DAT: (LIGACAO_FORA | OUTRO | (3 << 5), 0), DVP: (REGULAR, VELHO)}),
    "dura_ao_privado": entrada(CONFIRMAR, nomes={**velho, TMP_DVP: (DURA | (1 << 5), 0), TMP_DAT: (REGULAR, NOVO),
                                                 LISTA: (REGULAR, ESCRITOR)}),
    "dura_ao_de_fora_no_membro": entrada(CONFIRMAR, nomes={DVP: (DURA, 0), DAT: (REGULAR, VELHO)}),
    "fifo_no_membro": entrada(CONFIRMAR, COMPARTILHADA, nomes={DVP: (FIFO | OUTRO, 0), DAT: (REGULAR, VELHO)}),
    "pasta_no_membro": entrada(CONFIRMAR, nomes={DVP: (REGULAR, VELHO), DAT: (PASTA | (1 << 5), 0)}),
    "pendente_na_lista": entrada(CONFIRMAR, COMPARTILHADA, nomes={**velho, LISTA: (PENDENTE | OUTRO, 0)}),
    "membros_cortados": entrada(CONFIRMAR, nomes={DVP: (REGULAR | SO_LEITURA, CORTADO), DAT: (REGULAR, DA_ENTRADA)},
                                pedacos=[b"qualquer coisa"]),
    "lista_qualquer": entrada(LER, nomes={**velho, **novos, LISTA: (REGULAR, QUALQUER),
                                          LISTA_TMP: (REGULAR, ESCRITOR)}, pedacos=[b"TARN-CONJUNTO 2\nusuario 0\n"]),
}
for passo in range(1, 13):
    sementes["morto_no_passo_%d" % passo] = entrada(MATAR_E_LER_DUAS, parada=passo, nomes=velho)
    sementes["novo_morto_no_passo_%d" % passo] = entrada(MATAR, COMPARTILHADA, parada=passo)

# Every name of a set left committed (the old pair, the new temporaries, the user's list) in turn
# a link out to the user's private file, a hard link to it, a FIFO, a folder: under a reading and
# under a commit.
nomes = ["dvp", "dat", "lista", "trava", "tmp_dvp", "tmp_dat", "lista_tmp"]
estranhos = {"ligacao": LIGACAO_FORA | (1 << 5), "dura": DURA | (1 << 5), "fifo": FIFO, "pasta": PASTA}
for k, nome in enumerate(nomes):
    for estranho, tipo in estranhos.items():
        estado = {**velho, **novos, LISTA: (REGULAR, ESCRITOR), k: (tipo, 0)}
        sementes["%s_em_%s_lido" % (estranho, nome)] = entrada(LER, COMPARTILHADA, nomes=estado)
        sementes["%s_em_%s_confirmado" % (estranho, nome)] = entrada(CONFIRMAR, nomes=estado)

pasta = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "fuzz_estado_pasta")
os.makedirs(pasta, exist_ok=True)
for nome, b in sementes.items():
    with open(os.path.join(pasta, nome), "wb") as f:
        f.write(b)
