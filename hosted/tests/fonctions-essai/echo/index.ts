// Answers who called, what was sent, and what the database shows as the service and as the caller.
import type { ContexteFonction } from "../../../src/fonctions/contrat.ts";

export default async function (requete: Request, contexte: ContexteFonction): Promise<Response> {
  const corps = requete.method === "GET" ? null : ((await requete.json()) as { action?: string });
  const [{ n: tout }] = await contexte.base.requete<{ n: number }>("select count(*)::int as n from public.entreprises");
  const [{ n: visibles }] = await contexte.baseAppelant.requete<{ n: number }>("select count(*)::int as n from public.entreprises");
  if (corps?.action === "inconnue") return Response.json({ erreur: "Action inconnue" }, { status: 400 });
  return Response.json({
    role: contexte.appelant?.role ?? null,
    sub: contexte.appelant?.claims.sub ?? null,
    methode: requete.method,
    chemin: new URL(requete.url).pathname,
    corps,
    tout,
    visibles,
  });
}
