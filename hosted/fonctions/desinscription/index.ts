// Public page `desinscription?t=<jeton>`: a customer stops the firm's messages. Opening the link
// asks; the button (a POST) records the refusal on the customer's record.
import { echapper, methodeRefusee, message, page } from "../_commun/pages.ts";
import type { Requete } from "../_commun/reponses.ts";

export const verifierJwt = false;

interface Contexte {
  base: { requete: Requete };
}

export default async function desinscription(req: Request, ctx: Contexte): Promise<Response> {
  if (req.method !== "GET" && req.method !== "POST") return methodeRefusee();
  const jeton = new URL(req.url).searchParams.get("t") ?? "";
  const [ligne] = await ctx.base.requete<{ etat: { entreprise: string; deja: boolean; fait: boolean } | null }>(
    "select public.desinscrire_messages($1, $2) as etat",
    [jeton, req.method === "POST"],
  );
  const e = ligne?.etat;
  if (!e) return message("Lien non valable", "Ce lien de désinscription n'existe pas ou n'est plus valable.", 404);
  if (e.fait || e.deja) {
    return message("C'est noté", `${e.entreprise} ne vous enverra plus de messages.`);
  }
  return page(
    "Ne plus recevoir de messages",
    `<h1>Ne plus recevoir de messages</h1>
    <p>Vous ne recevrez plus les rappels ni les messages de ${echapper(e.entreprise)}.</p>
    <form method="post"><button type="submit">Ne plus recevoir de messages</button></form>`,
  );
}
