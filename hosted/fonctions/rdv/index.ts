// Public page `rdv?t=<jeton>[&r=oui|non]`: the customer's answer to a reminder. Opening the link
// shows the appointment and the answer to send; the answer is recorded by the button (a POST), so
// that a mail program opening links ahead of the reader never answers for them.
import { champsFormulaire, echapper, heureTexte, jourTexte, methodeRefusee, message, page } from "../_commun/pages.ts";
import type { Requete } from "../_commun/reponses.ts";

export const verifierJwt = false;

interface Contexte {
  base: { requete: Requete };
}

interface Etat {
  titre: string;
  debut: string;
  entreprise: string;
  reponse: "confirme" | "annule" | null;
  annule: boolean;
  deja: boolean;
  passe: boolean;
  en_attente: boolean;
}

const lienInconnu = () => message("Lien non valable", "Ce lien de rendez-vous n'existe pas ou n'est plus valable.", 404);

function bouton(r: "oui" | "non") {
  return r === "oui"
    ? `<form method="post"><input type="hidden" name="r" value="oui"><button type="submit">Je confirme ma venue</button></form>`
    : `<form method="post"><input type="hidden" name="r" value="non"><button type="submit" class="second">J'annule ` +
        `le rendez-vous</button></form>`;
}

function resume(e: Etat) {
  return `<div class="carte"><strong>${echapper(e.titre)}</strong><br>
    <span class="doux">${echapper(jourTexte(e.debut))} à ${echapper(heureTexte(e.debut))} · ${echapper(e.entreprise)}</span></div>`;
}

/** A booking request the firm has not accepted yet: nothing to confirm, only a cancellation to offer. */
function enAttente(e: Etat): Response {
  return page(
    "Demande en attente",
    `<h1>Demande en attente</h1>${resume(e)}<p>${echapper(e.entreprise)} n'a pas encore accepté votre demande : ` +
      `vous pourrez confirmer votre venue une fois le rendez-vous accepté.</p>${bouton("non")}`,
  );
}

function etatDeja(e: Etat): Response {
  const texte = e.annule
    ? "Ce rendez-vous est annulé."
    : e.reponse === "confirme"
      ? "Votre venue est déjà confirmée. Merci !"
      : "Ce rendez-vous est déjà passé.";
  return page("Réponse déjà enregistrée", `<h1>Réponse déjà enregistrée</h1>${resume(e)}<p>${echapper(texte)}</p>`);
}

export default async function rdv(req: Request, ctx: Contexte): Promise<Response> {
  if (req.method !== "GET" && req.method !== "POST") return methodeRefusee();
  const url = new URL(req.url);
  const jeton = url.searchParams.get("t") ?? "";
  const champs = await champsFormulaire(req);
  const demande = req.method === "POST" ? champs.get("r") : url.searchParams.get("r");
  const r = demande === "oui" || demande === "non" ? demande : null;
  const [ligne] = await ctx.base.requete<{ etat: Etat | null }>("select public.rdv_repondre($1, $2) as etat", [
    jeton,
    req.method === "POST" ? r : null,
  ]);
  const e = ligne?.etat;
  if (!e) return lienInconnu();
  if (req.method === "POST") {
    if (!r) return message("Réponse manquante", "Choisissez « Je confirme » ou « J'annule ».", 400);
    if (e.deja || e.passe) return etatDeja(e);
    if (r === "oui" && e.en_attente) return enAttente(e);
    return e.reponse === "confirme"
      ? page(
          "Merci, c'est confirmé",
          `<h1>Merci, c'est confirmé</h1>${resume(e)}<p>${echapper(e.entreprise)} a bien reçu votre réponse. À bientôt !</p>`,
        )
      : page(
          "Rendez-vous annulé",
          `<h1>Rendez-vous annulé</h1>${resume(e)}<p>${echapper(e.entreprise)} est prévenu et le créneau est libéré.</p>`,
        );
  }
  if (e.deja || e.passe) return etatDeja(e);
  if (e.en_attente) return enAttente(e);
  const boutons = r ? bouton(r) : `${bouton("oui")}${bouton("non")}`;
  return page("Votre rendez-vous", `<h1>Votre rendez-vous</h1>${resume(e)}<p>Vous venez ? Dites-le en un clic :</p>${boutons}`);
}
