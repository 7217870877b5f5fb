// One engine run for a post asked from a phone: started, followed through its events until it
// ends, stopped when cancelled or too long, and answered with the delivery it made.
import { commandesNatives } from "../donnees/commandesNatives";
import type { Livraison } from "../donnees/typesNatifs";
import { ecouter } from "../plateforme/pont";
import { promptPost, type Demande } from "./demandes";
import { derniereLivraison, noterRun, oublierRun } from "./runs";

export const DELAI_CREATION_MS = 1_500_000;
export const ANNULEE = "annulee";
export const PAS_DEMARRE = "Le moteur de création n'a pas démarré.";
export const TROP_LONG = "La création a pris trop de temps : elle a été arrêtée.";
export const ERREUR_RESULTAT = "La création s'est arrêtée sur une erreur.";
export const SANS_QUESTION =
  "Ce post est demandé depuis le téléphone : personne ne peut te répondre pendant la création. Ne pose AUCUNE question : " +
  "fais toi-même les meilleurs choix dans le style de la marque, puis livre le post fini dans ./sorties/.";

// `maintenant` answers whole seconds, as the deliveries' dates.
const MARGE_DEPART_S = 2;
const LIGNE_ERREUR = /error|erreur|limit|login|auth/i;

export interface IssueCreation {
  livraison: Livraison | null;
  /** The engine's last non-blank assistant text. */
  reponse: string | null;
  /** A failure text, ANNULEE for a cancelled run, or null. */
  erreur: string | null;
}

interface LigneMoteur {
  run?: string;
  ligne?: string;
}

/** What one line of the engine's JSON stream changes: the kept answer, the failure. */
export function lireLigneMoteur(ligne: string): { reponse?: string; erreur?: string } {
  let evenement: unknown;
  try {
    evenement = JSON.parse(ligne);
  } catch {
    return {};
  }
  if (!evenement || typeof evenement !== "object") return {};
  const e = evenement as { type?: unknown; message?: { content?: unknown }; is_error?: unknown; result?: unknown };
  if (e.type === "assistant" && Array.isArray(e.message?.content)) {
    let reponse: string | undefined;
    for (const partie of e.message.content as { type?: unknown; text?: unknown }[]) {
      if (partie?.type === "text" && typeof partie.text === "string" && partie.text.trim()) reponse = partie.text.trim();
    }
    return reponse === undefined ? {} : { reponse };
  }
  if (e.type === "result" && e.is_error === true) {
    return { erreur: typeof e.result === "string" && e.result.trim() ? e.result : ERREUR_RESULTAT };
  }
  return {};
}

/** Runs the engine once in the brand `marque` for a request; `signal` cancels the run. */
export async function lancerCreation(
  marque: string,
  idee: string,
  demande: Demande,
  signal: AbortSignal,
  delai = DELAI_CREATION_MS,
  images: readonly string[] = [],
): Promise<IssueCreation> {
  const message = `${promptPost(idee, demande, images)}\n\n${SANS_QUESTION}`;
  const depuis = (await commandesNatives.maintenant()) - MARGE_DEPART_S;
  const dejaVues = (await commandesNatives.livraisons(marque)).map((l) => l.chemin);

  let run: string | null = null;
  let reponse: string | null = null;
  let erreur: string | null = null;
  const finisAvantId = new Set<string>();
  let finir = () => {};
  const fin = new Promise<void>((resoudre) => {
    finir = resoudre;
  });
  const duRun = (charge: unknown): LigneMoteur | null => {
    const c = charge as LigneMoteur | null;
    return c && run !== null && c.run === run ? c : null;
  };
  const arrets = [
    ecouter("claude-evt", (charge) => {
      const c = duRun(charge);
      if (!c || typeof c.ligne !== "string") return;
      const lu = lireLigneMoteur(c.ligne);
      if (lu.reponse !== undefined) reponse = lu.reponse;
      if (lu.erreur !== undefined) erreur = lu.erreur;
    }),
    ecouter("claude-err", (charge) => {
      const c = duRun(charge);
      if (c && typeof c.ligne === "string" && LIGNE_ERREUR.test(c.ligne)) erreur = c.ligne.trim();
    }),
    ecouter("claude-fin", (charge) => {
      const c = charge as LigneMoteur | null;
      if (!c?.run) return;
      if (run === null) finisAvantId.add(c.run);
      else if (c.run === run) finir();
    }),
  ];
  let minuterie: ReturnType<typeof setTimeout> | undefined;
  const arreterRun = () => {
    if (run) commandesNatives.arreter(run).catch(() => undefined);
  };
  const surAnnulation = () => arreterRun();
  try {
    run = (await commandesNatives.lancer(marque, message, null)) || null;
    if (!run) throw new Error(PAS_DEMARRE);
    noterRun(run, "relais");
    if (finisAvantId.has(run)) finir();
    minuterie = setTimeout(() => {
      erreur = TROP_LONG;
      arreterRun();
      finir();
    }, delai);
    if (signal.aborted) arreterRun();
    else signal.addEventListener("abort", surAnnulation);
    await fin;
    if (signal.aborted) return { livraison: null, reponse, erreur: ANNULEE };
    const livraison = await derniereLivraison(marque, depuis, dejaVues);
    return { livraison, reponse, erreur: livraison ? null : erreur };
  } finally {
    clearTimeout(minuterie);
    signal.removeEventListener("abort", surAnnulation);
    oublierRun(run);
    arrets.forEach((arreter) => arreter());
  }
}
