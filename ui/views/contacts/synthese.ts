// What the page computes from every contact's purchases without further requests: the views and
// their counts, the key figures, the new customers per month and the three cards.
import { jourIso } from "../../kit/format";
import {
  AUCUN_ACHAT,
  clientDepuis,
  debutMois,
  estARelancer,
  estFidele,
  instant,
  nouveauCeMois,
  testSegment,
  type AchatsContact,
  type Segment,
} from "./modele";
import type { Contact } from "../../donnees/lignes";

export interface ContactCalcule {
  contact: Contact;
  achats: AchatsContact;
}

export function calculer(contacts: Contact[], achats: Map<string, AchatsContact>): ContactCalcule[] {
  return contacts.map((contact) => ({ contact, achats: achats.get(contact.id) ?? AUCUN_ACHAT }));
}

export interface Vue {
  id: string;
  nom: string;
  test: (c: ContactCalcule) => boolean;
  segment?: Segment;
}

export const VUE_TOUS = "tous";
export const VUE_CLIENTS = "clients";
export const VUE_RELANCER = "relancer";
export const VUE_NOUVEAUX = "nouveaux";

const estClient = ({ contact }: ContactCalcule) => contact.type === "client";

export function vuesContacts(segments: Segment[], maintenant: number): Vue[] {
  return [
    { id: VUE_TOUS, nom: "Tous", test: () => true },
    { id: VUE_CLIENTS, nom: "Clients", test: estClient },
    { id: VUE_RELANCER, nom: "À relancer", test: ({ contact, achats }) => estARelancer(contact, achats, maintenant) },
    { id: VUE_NOUVEAUX, nom: "Nouveaux ce mois", test: (c) => estClient(c) && nouveauCeMois(c.contact, maintenant) },
    ...segments.map((s) => ({
      id: s.id,
      nom: s.nom,
      segment: s,
      test: ({ contact, achats }: ContactCalcule) => testSegment(s.filtre, contact, achats, maintenant),
    })),
  ];
}

/** The view of that id, "Tous" when none has it. */
export const vueCourante = (vues: Vue[], id: string) => vues.find((v) => v.id === id) ?? vues[0];

export interface Figures {
  clients: number;
  clientsIlYaUnMois: number;
  nouveaux: number;
  /** This month's new customers minus last month's at the same point of the month. */
  ecartNouveaux: number;
  acheteurs: number;
  fideles: number;
  /** Sum of the buyers' totals and of their purchase counts. */
  totalAcheteurs: number;
  achatsAcheteurs: number;
}

export function figuresContacts(calcules: ContactCalcule[], maintenant: number): Figures {
  const clients = calcules.filter(estClient);
  const acheteurs = clients.filter((c) => c.achats.n > 0);
  const depuis = (c: ContactCalcule) => instant(clientDepuis(c.contact));
  const debut = debutMois(maintenant);
  const debutPrecedent = debutMois(maintenant, -1);
  const finPrecedent = debutPrecedent + (maintenant - debut);
  const nouveaux = clients.filter((c) => nouveauCeMois(c.contact, maintenant)).length;
  const precedents = clients.filter((c) => depuis(c) >= debutPrecedent && depuis(c) <= finPrecedent).length;
  return {
    clients: clients.length,
    clientsIlYaUnMois: clients.filter((c) => maintenant - depuis(c) > 30 * 86_400_000).length,
    nouveaux,
    ecartNouveaux: nouveaux - precedents,
    acheteurs: acheteurs.length,
    fideles: acheteurs.filter((c) => estFidele(c.achats)).length,
    totalAcheteurs: acheteurs.reduce((t, c) => t + c.achats.total, 0),
    achatsAcheteurs: acheteurs.reduce((t, c) => t + c.achats.n, 0),
  };
}

export const NOM_MOIS = new Intl.DateTimeFormat("fr-FR", { month: "long" });

/** The 12 months up to the current one (YYYY-MM), each with its count of new customers. */
export function nouveauxParMois(calcules: ContactCalcule[], maintenant: number): { x: string; y: number }[] {
  const mois = Array.from({ length: 12 }, (_, i) => jourIso(new Date(debutMois(maintenant, i - 11))).slice(0, 7));
  const comptes = new Map(mois.map((m) => [m, 0]));
  for (const c of calcules) {
    if (!estClient(c)) continue;
    const m = jourIso(new Date(instant(clientDepuis(c.contact)))).slice(0, 7);
    if (comptes.has(m)) comptes.set(m, (comptes.get(m) ?? 0) + 1);
  }
  return mois.map((x) => ({ x, y: comptes.get(x) ?? 0 }));
}

export function meilleursClients(calcules: ContactCalcule[]): ContactCalcule[] {
  return calcules
    .filter((c) => estClient(c) && c.achats.n > 0)
    .sort((a, b) => b.achats.total - a.achats.total)
    .slice(0, 5);
}

export function clientsARelancer(calcules: ContactCalcule[], maintenant: number): ContactCalcule[] {
  return calcules.filter((c) => estARelancer(c.contact, c.achats, maintenant)).sort((a, b) => b.achats.total - a.achats.total);
}

export function nouveauxClients(calcules: ContactCalcule[], maintenant: number): ContactCalcule[] {
  return calcules
    .filter((c) => estClient(c) && nouveauCeMois(c.contact, maintenant))
    .sort((a, b) => instant(clientDepuis(b.contact)) - instant(clientDepuis(a.contact)));
}

/** The name of the list's export: the firm's, then the view's for any view but "Tous". */
export function nomExportContacts(nomEntreprise: string, vue: Pick<Vue, "id" | "nom">): string {
  return `Clients ${nomEntreprise}${vue.id === VUE_TOUS ? "" : ` - ${vue.nom}`}`;
}
