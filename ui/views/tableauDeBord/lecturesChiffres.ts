// The key figures the service counts for the dashboard: expenses of a period, sent invoices and the
// late ones, customers and the new ones; nothing is read without the page the figure belongs to,
// nor when `lire` is false.
import { appelRpc, useDonnees } from "../../donnees";
import { jourIso, lireNombre, useContexte } from "../../kit";
import type { Periode } from "../graphique/periodes";
import { bornesPeriode } from "./donnees";

type Reponse = Record<string, unknown>;
const objet = (r: unknown): Reponse => (typeof r === "object" && r !== null ? (r as Reponse) : {});

function useFirme(page: string, lire: boolean) {
  const { entreprise, voit } = useContexte();
  return lire && voit(page) ? entreprise?.id : null;
}

export function useDepensesPeriode({ debut, fin }: Pick<Periode, "debut" | "fin">, lire = true) {
  const e = useFirme("compta", lire);
  return useDonnees<number>(
    `accueil_depenses|${e}|${debut}|${fin}`,
    ["depenses"],
    e,
    async () => lireNombre(await appelRpc<unknown>("accueil_depenses", { e, debut, fin })),
    0,
  );
}

export interface Attente {
  n: number;
  total: number;
  nRetard: number;
  totalRetard: number;
}

export function useAttente(lire = true) {
  const e = useFirme("compta", lire);
  const aujourdhui = jourIso();
  return useDonnees<Attente>(
    `accueil_a_encaisser|${e}|${aujourdhui}`,
    ["factures"],
    e,
    async () => {
      const r = objet(await appelRpc<unknown>("accueil_a_encaisser", { e, aujourdhui }));
      return { n: lireNombre(r.n), total: lireNombre(r.total), nRetard: lireNombre(r.n_retard), totalRetard: lireNombre(r.total_retard) };
    },
    { n: 0, total: 0, nRetard: 0, totalRetard: 0 },
  );
}

export function useClients(periode: Pick<Periode, "debut" | "fin">, lire = true) {
  const e = useFirme("contacts", lire);
  const { de, a } = bornesPeriode(periode);
  return useDonnees<{ total: number; nouveaux: number }>(
    `accueil_clients|${e}|${de}|${a}`,
    ["contacts"],
    e,
    async () => {
      const r = objet(await appelRpc<unknown>("accueil_clients", { e, de, a }));
      return { total: lireNombre(r.total), nouveaux: lireNombre(r.nouveaux) };
    },
    { total: 0, nouveaux: 0 },
  );
}
