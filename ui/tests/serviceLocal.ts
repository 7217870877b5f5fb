// Starts the local stand-in of the hosted service for the data-layer tests, on a free port of
// 127.0.0.1, with the project's schema, a 1 MiB object limit and a small cast of its own: a firm with
// its admin and a member without the customers module, and the admin of another firm; the edge
// functions of `hosted/fonctions` answer as in the stand-in.
import { fileURLToPath } from "node:url";
import type { TestProject } from "vitest/node";

export interface Personne {
  id: string;
  email: string;
  motDePasse: string;
}

export interface ServiceFourni {
  url: string;
  cle: string;
  /** The stand-in's own service key, for the rows only the hosted service writes (online sales). */
  cleService: string;
  entreprise: string;
  /** The firm of which `etranger` is the admin. */
  autreEntreprise: string;
  admin: Personne;
  membre: Personne;
  etranger: Personne;
  /** The stand-in's database when it runs on PostgreSQL (benchmarks read it bare as their anchor). */
  postgres: string | null;
}

declare module "vitest" {
  export interface ProvidedContext {
    service: ServiceFourni;
  }
}

export const TAILLE_MAX_ESSAI = 1024 * 1024;

const ENTREPRISE = "e1000000-0000-4000-8000-0000000000e1";
const AUTRE_ENTREPRISE = "e2000000-0000-4000-8000-0000000000e2";

export default async function demarrer(projet: TestProject): Promise<() => Promise<void>> {
  const hosted = fileURLToPath(new URL("../../hosted", import.meta.url));
  const outils = `${process.env.VESTRIO_DOSSIER_SERVICE ?? hosted}/tests/outils.ts`;
  const { demarrerServiceDeTest } = await import(/* @vite-ignore */ outils);
  const service = await demarrerServiceDeTest({
    schema: `${hosted}/schema`,
    fonctions: `${hosted}/fonctions`,
    tailleMaxObjet: TAILLE_MAX_ESSAI,
  });
  try {
    const personne = (email: string, nom: string): Promise<Personne> =>
      service.creerUtilisateur({ email, motDePasse: "mot-de-passe-essai", meta: { nom } });
    const admin = await personne("camille@essai.fr", "Camille");
    const membre = await personne("lucas@essai.fr", "Lucas");
    const etranger = await personne("ines@essai.fr", "Inès");
    await service.sql("insert into public.entreprises (id, nom, slug) values ($1, 'Essai', 'essai'), ($2, 'Ailleurs', 'ailleurs')", [
      ENTREPRISE,
      AUTRE_ENTREPRISE,
    ]);
    await service.sql(
      `insert into public.membres (entreprise_id, user_id, role, droits) values
         ($1, $3, 'admin', null), ($1, $4, 'membre', array['planning', 'taches', 'chat']), ($2, $5, 'admin', null)`,
      [ENTREPRISE, AUTRE_ENTREPRISE, admin.id, membre.id, etranger.id],
    );
    projet.provide("service", {
      url: service.url,
      cle: service.anonKey,
      cleService: service.serviceKey,
      entreprise: ENTREPRISE,
      autreEntreprise: AUTRE_ENTREPRISE,
      admin,
      membre,
      etranger,
      postgres: service.reglages.postgres ?? null,
    });
  } catch (e) {
    await service.stop();
    throw e;
  }
  return () => service.stop();
}
