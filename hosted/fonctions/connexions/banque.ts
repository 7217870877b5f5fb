// The connected bank account. The `synchroniser` action asks the bank for the account's statement
// through this one shape; the local stand-in answers from the simulation below, and a deployment
// hands its own bank (the real call, with the firm's token read on the server) to `traiter`.
import { cleBienFormee, type ReponseFournisseur } from "./fournisseur.ts";

/** One operation as the bank gives it; `reference` is the bank's own id of the operation. */
export interface OperationBancaire {
  reference: string;
  /** Day or instant of the operation, as ISO text. */
  date: string;
  libelle: string;
  contrepartie: string | null;
  categorie: string | null;
  /** Signed: credit > 0, debit < 0. */
  montant: number;
  /** `solde_compte`: the account's balance after the operation; `type`: the kind of operation. */
  details: Record<string, unknown>;
}

export interface Releve {
  operations: OperationBancaire[];
  /** The account's balance now. */
  solde: number;
}

/** What the simulation reads of the firm: its invoices waiting for their payment. */
export interface FactureEnAttente {
  id: string;
  numero: string | null;
  client_nom: string | null;
  total_ttc: number | string | null;
  date_emission: string;
}

export interface Banque {
  /** The account the API login and secret key open, shown as the connection's `compte`. */
  compte(entreprise: string, login: string, cle: string): Promise<ReponseFournisseur<{ compte: string }>>;
  /** The account's operations, or the bank's refusal as a text. */
  releve(entreprise: string, maintenant: Date): Promise<Releve | { erreur: string }>;
}

// The simulated account opens at the start of 2026 with this balance; every month brings the same
// kinds of operations, their amounts varying a little from month to month.
const DEBUT_SIMULATION = Date.UTC(2026, 0, 1);
const SOLDE_OUVERTURE = 4250;
const JOUR_MS = 86_400_000;

interface Modele {
  jour: number;
  libelle: string;
  contrepartie: string;
  categorie: string;
  type: string;
  montant: (mois: number) => number;
}

const MOIS: Modele[] = [
  {
    jour: 1,
    libelle: "PRLV SEPA SCI DU PORT LOYER",
    contrepartie: "SCI du Port",
    categorie: "Loyer",
    type: "prelevement",
    montant: () => -650,
  },
  { jour: 3, libelle: "PRLV SEPA ORANGE PRO", contrepartie: "Orange", categorie: "Télécom", type: "prelevement", montant: () => -39.99 },
  {
    jour: 5,
    libelle: "VIR SHOPIFY PAYOUT",
    contrepartie: "Shopify",
    categorie: "Ventes en ligne",
    type: "income",
    montant: (m) => 980 + ((m * 137) % 260) + 0.4,
  },
  {
    jour: 8,
    libelle: "CB HUILES DU SUD",
    contrepartie: "Huiles du Sud",
    categorie: "Matières premières",
    type: "card",
    montant: (m) => -(118 + ((m * 53) % 90) + 0.5),
  },
  {
    jour: 12,
    libelle: "PRLV URSSAF",
    contrepartie: "URSSAF",
    categorie: "Impôts & taxes",
    type: "direct_debit",
    montant: (m) => -(182 + ((m * 29) % 70)),
  },
  {
    jour: 15,
    libelle: "FRAIS QONTO ABONNEMENT",
    contrepartie: "Qonto",
    categorie: "Frais bancaires",
    type: "qonto_fee",
    montant: () => -11,
  },
  {
    jour: 19,
    libelle: "VIR SHOPIFY PAYOUT",
    contrepartie: "Shopify",
    categorie: "Ventes en ligne",
    type: "income",
    montant: (m) => 760 + ((m * 91) % 210) + 0.15,
  },
  {
    jour: 23,
    libelle: "CB LA POSTE COLISSIMO",
    contrepartie: "La Poste",
    categorie: "Transport",
    type: "card",
    montant: (m) => -(24.6 + (m % 5) * 4.5),
  },
  { jour: 27, libelle: "VIR INTERNE VERS EPARGNE", contrepartie: "", categorie: "Virement interne", type: "transfer", montant: () => -200 },
];

const cents = (x: number) => Math.round(x * 100) / 100;
const jourIso = (t: number) => new Date(t).toISOString().slice(0, 10);

function operationsDuMois(annee: number, mois: number, jusquA: number): Omit<OperationBancaire, "details">[] {
  const numero = annee * 12 + mois;
  const dernier = new Date(Date.UTC(annee, mois + 1, 0)).getUTCDate();
  return MOIS.flatMap((m, i) => {
    const t = Date.UTC(annee, mois, Math.min(m.jour, dernier), 9, i);
    if (t > jusquA) return [];
    return [
      {
        reference: `sim-${jourIso(t)}-${i}`,
        date: new Date(t).toISOString(),
        libelle: m.libelle,
        contrepartie: m.contrepartie || null,
        categorie: m.categorie,
        montant: cents(m.montant(numero)),
        type: m.type,
      },
    ];
  });
}

/** A bank that pays each waiting invoice a week after it was issued (or today), beside the firm's
 * usual monthly operations since the start of 2026; its balances follow one another. Its account is
 * held by the firm, opened by a login such as "mon-entreprise-1234" and a key of 12 characters or more. */
export function banqueSimulee(
  facturesEnAttente: (entreprise: string) => Promise<FactureEnAttente[]>,
  titulaire: (entreprise: string) => Promise<string> = async () => "Compte pro",
): Banque {
  return {
    compte: async (entreprise, login, cle) =>
      /^[a-z0-9][a-z0-9-]*-\d{4}$/i.test(login) && cleBienFormee(cle, [""])
        ? { compte: await titulaire(entreprise) }
        : { code: "cle_invalide" },
    async releve(entreprise, maintenant) {
      const fin = maintenant.getTime();
      const brutes: (Omit<OperationBancaire, "details"> & { type?: string })[] = [];
      for (let t = DEBUT_SIMULATION; t <= fin;) {
        const d = new Date(t);
        brutes.push(...operationsDuMois(d.getUTCFullYear(), d.getUTCMonth(), fin));
        t = Date.UTC(d.getUTCFullYear(), d.getUTCMonth() + 1, 1);
      }
      for (const f of await facturesEnAttente(entreprise)) {
        const montant = cents(Number(f.total_ttc));
        if (!(montant > 0)) continue;
        const emise = Date.parse(`${f.date_emission.slice(0, 10)}T14:00:00Z`);
        const t = Math.min(Math.max(emise + 7 * JOUR_MS, DEBUT_SIMULATION), fin);
        brutes.push({
          reference: `sim-facture-${f.id}`,
          date: new Date(t).toISOString(),
          libelle: `VIR SEPA ${(f.client_nom ?? "").toUpperCase()} ${f.numero ?? ""}`.replace(/\s+/g, " ").trim(),
          contrepartie: f.client_nom || null,
          categorie: "Virement reçu",
          montant,
          type: "income",
        });
      }
      brutes.sort((a, b) => a.date.localeCompare(b.date) || a.reference.localeCompare(b.reference));
      let solde = SOLDE_OUVERTURE;
      const operations = brutes.map(({ type, ...o }) => {
        solde = cents(solde + o.montant);
        return { ...o, details: { solde_compte: solde, type } };
      });
      return { operations, solde };
    },
  };
}
