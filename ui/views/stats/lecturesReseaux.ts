// What the networks view reads: the aggregated readings of the period and of the one before at the
// chosen step, the publications since the previous period's start, the audience rows and the
// integrations of the networks.
import { useLignes, type AudienceReseau, type Publication } from "../../donnees";
import { useContexte } from "../../kit/contexte";
import { RESEAUX_SOCIAUX } from "../../kit/reseaux";
import { useConnexions } from "../connexions/donnees";
import { lireJour } from "../graphique/jours";
import { periodePrecedente, regroupementAuto, type Periode } from "../graphique/periodes";
import { useRpc } from "./donnees";
import { dansPeriode, regroupementStats, resumeReseau, type LigneReseau, type ResumeReseau } from "./regles";

const TABLES_STATS = ["stats"];

/** The integration that imports a network's figures. */
export const integrationDe = (reseau: string) => (reseau === "tiktok" ? "tiktok" : reseau === "x" ? null : "meta");

function minuitLocal(jour: string): string {
  const d = lireJour(jour);
  d.setHours(0, 0, 0, 0);
  return d.toISOString();
}

export interface ResumesReseau {
  id: string;
  courant: ResumeReseau;
  avant: ResumeReseau;
}

export function useLecturesReseaux(periode: Periode) {
  const { entreprise } = useContexte();
  const e = entreprise?.id ?? null;
  const avant = periodePrecedente(periode);
  const args = (p: Periode, pas: string) => (e ? { e, debut: p.debut, fin: p.fin, pas } : null);
  const auto = regroupementAuto(periode);
  const premiere = useRpc<LigneReseau>("stats_reseaux", args(periode, auto), TABLES_STATS);
  const pas = regroupementStats(periode, premiere.charge ? premiere.donnees : null);
  const courantes = useRpc<LigneReseau>("stats_reseaux", args(periode, pas), TABLES_STATS);
  const precedentes = useRpc<LigneReseau>("stats_reseaux", args(avant, pas), TABLES_STATS);
  const publications = useLignes<Publication>("publications", e, {
    filtre: (q) => q.gte("date", minuitLocal(avant.debut)),
    ordre: "date",
    desc: true,
    cle: avant.debut,
  });
  const audience = useLignes<AudienceReseau>("audience", e, { colonnes: "reseau, donnees" });
  const connexions = useConnexions();

  const pubsDe = (p: Periode, reseau: string | null) =>
    publications.lignes.filter((x) => (reseau === null || x.reseau === reseau) && dansPeriode(x.date, p));
  const lignesDe = (lignes: LigneReseau[], reseau: string) => lignes.filter((l) => l.reseau === reseau);
  const avecDonnees: string[] = RESEAUX_SOCIAUX.map((r) => r.id).filter(
    (id) =>
      courantes.donnees.some((l) => l.reseau === id) ||
      precedentes.donnees.some((l) => l.reseau === id) ||
      publications.lignes.some((p) => p.reseau === id),
  );
  const resumes: ResumesReseau[] = RESEAUX_SOCIAUX.map(({ id }) => {
    const courant = resumeReseau(lignesDe(courantes.donnees, id), pubsDe(periode, id));
    return { id, courant, avant: resumeReseau(lignesDe(precedentes.donnees, id), pubsDe(avant, id), courant.source) };
  });
  const integrees = new Set(connexions.lignes.filter((c) => c.etat === "connecte").map((c) => c.type));
  return {
    avant,
    pas,
    charge: premiere.charge && courantes.charge && precedentes.charge && publications.charge,
    courantes: courantes.donnees,
    precedentes: precedentes.donnees,
    lignesDe,
    pubsDe,
    avecDonnees,
    resumes,
    audience: audience.lignes,
    integre: (reseau: string) => {
      const t = integrationDe(reseau);
      return t !== null && integrees.has(t);
    },
  };
}

export type LecturesReseaux = ReturnType<typeof useLecturesReseaux>;
