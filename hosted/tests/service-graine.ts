// A local service over the real migrations, the development seed and the edge functions, with a
// signed-in supabase-js client for each kind of caller of the firm Pelvarin.
import type { SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll } from "vitest";
import { demarrerServiceDeTest, type ServiceDeTest } from "./outils.ts";

const dossier = (nom: string) => new URL(`../${nom}/`, import.meta.url).pathname;

export const PELVARIN = "e1000000-0000-4000-8000-000000000001";
export const ATELIER = "e2000000-0000-4000-8000-000000000001";
export const MOT_DE_PASSE_GRAINE = "vestrio-dev-2026";

export interface Appelants {
  service: ServiceDeTest;
  anon: SupabaseClient;
  /** Admin of Pelvarin. */
  camille: SupabaseClient;
  /** Member of Pelvarin with every module. */
  nora: SupabaseClient;
  /** Member of Pelvarin limited to planning, taches and chat. */
  lucas: SupabaseClient;
  /** Admin of Atelier Lune, waiting to join Pelvarin. */
  ines: SupabaseClient;
  /** Belongs to no firm. */
  hugo: SupabaseClient;
  ids: Record<"camille" | "nora" | "lucas" | "ines" | "hugo", string>;
}

async function demarrerAvecGraine(): Promise<Appelants> {
  const service = await demarrerServiceDeTest({ schema: dossier("schema"), graines: dossier("graines"), fonctions: dossier("fonctions") });
  const nora = await service.creerUtilisateur({ email: "nora@pelvarin.test", meta: { nom: "Nora Petit" } });
  const hugo = await service.creerUtilisateur({ email: "hugo@exemple.test", meta: { nom: "Hugo Lemaire" } });
  await service.sql("insert into public.membres (entreprise_id, user_id, role, droits, consentie) values ($1, $2, 'membre', null, true)", [
    PELVARIN,
    nora.id,
  ]);
  const connecter = (email: string, mdp = MOT_DE_PASSE_GRAINE) => service.clientConnecte(email, mdp);
  const [camille, lucas, ines] = await Promise.all(
    ["camille@pelvarin.test", "lucas@pelvarin.test", "ines@atelier-lune.test"].map((e) => connecter(e)),
  );
  const ids = Object.fromEntries(
    (await service.sql<{ email: string; id: string }>("select email, id::text from auth.users")).map((u) => [u.email.split("@")[0], u.id]),
  ) as Appelants["ids"];
  return {
    service,
    anon: service.client(),
    camille,
    lucas,
    ines,
    nora: await connecter(nora.email, nora.motDePasse),
    hugo: await connecter(hugo.email, hugo.motDePasse),
    ids,
  };
}

/**
 * For the tests of one file: the service with its seed and callers, started before the first test and
 * stopped after the last.
 */
export function serviceAvecGraine(): Appelants {
  let appelants: Appelants | undefined;
  beforeAll(async () => {
    appelants = await demarrerAvecGraine();
  }, 60_000);
  afterAll(async () => {
    await appelants?.service.stop();
  });
  return new Proxy({} as Appelants, {
    get(_cible, nom) {
      if (!appelants) throw new Error("Le service de test n'a pas démarré.");
      return appelants[nom as keyof Appelants];
    },
  });
}
