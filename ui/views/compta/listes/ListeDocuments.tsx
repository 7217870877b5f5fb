// The invoices and quotes tabs: the period's figures (or the quote funnel), the recurring invoices,
// and the table of documents with its search, status chips and export.
import { Fragment } from "react";
import {
  Badge,
  Bouton,
  Carte,
  Cellule,
  dateCourte,
  formaterEuros,
  lireNombre,
  Tableau,
  useContexte,
  Vide,
  texteCompte,
  type Colonne,
  type FiltreTableau,
} from "../../../kit";
import { BadgeStatut } from "../../../ventes/BadgeStatut";
import { statutEffectif, type DocumentVente } from "../../../ventes/documents";
import { programme, RECURRENCES, type ModeleDocument } from "../../../ventes/modeles";
import { Chiffre, Chiffres } from "../../graphique/Chiffre";
import { libellePeriode, type Periode } from "../../graphique/periodes";
import { ChiffreFixe, vsPeriode } from "../affichage";
import { nomPeriodeFichier } from "../export/fec";
import type { Relance } from "../../../donnees";
import { chiffresFactures, derniereRelance, devisFactures, entonnoirDevis, etapeDevis, type EtapeDevis } from "./chiffres";
import styles from "./listes.module.css";

export const FILTRES_STATUTS = {
  facture: { brouillon: "Brouillons", envoyee: "En attente", en_retard: "En retard", payee: "Payées", annulee: "Annulées" },
  devis: { brouillon: "Brouillons", envoyee: "Envoyés", accepte: "Acceptés", refuse: "Refusés" },
} as const;

interface Proprietes {
  liste: DocumentVente[];
  listeAvant: DocumentVente[];
  toutes: DocumentVente[];
  type: "facture" | "devis";
  periode: Periode;
  modeles: ModeleDocument[];
  relances: Relance[];
  onOuvrir: (d: DocumentVente) => void;
  onNouvelle: () => void;
  onModele: () => void;
  onEditerModele: (m: ModeleDocument) => void;
  charge?: boolean;
}

const tiret = (t: string | null | undefined) => (t && t.trim() ? t : "—");
const recherche = (d: DocumentVente) => [d.numero, d.client_nom, d.objet, d.client_email].filter(Boolean).join(" ");

function sousNumero(d: DocumentVente): string | undefined {
  if (d.type === "avoir") return "Avoir";
  if (d.nature === "acompte") return "Acompte";
  if (d.nature === "solde") return "Solde";
  if (d.modele_id) return "Récurrente";
  return undefined;
}

function colonnes(type: "facture" | "devis", tvaApplicable: boolean, relances: Relance[], factures: Set<string>): Colonne<DocumentVente>[] {
  const ordre = Object.keys(FILTRES_STATUTS[type]) as string[];
  const echeance: Colonne<DocumentVente> =
    type === "facture"
      ? {
          titre: "Échéance",
          rendu: (d) => {
            if (d.type === "avoir" || !d.echeance) return "—";
            const relance = derniereRelance(d, relances);
            const retard = statutEffectif(d) === "en_retard";
            return (
              <span className={retard ? "ton-rouge" : "doux"} title={relance ? `Relancé le ${dateCourte(relance)}` : undefined}>
                {dateCourte(d.echeance)}
                {retard && relance ? " · relancé" : ""}
              </span>
            );
          },
          tri: (d) => (d.type === "avoir" ? "" : (d.echeance ?? "")),
          export: (d) => (d.type === "avoir" ? "" : (d.echeance ?? "")),
        }
      : {
          titre: "Valable jusqu'au",
          rendu: (d) => <span className="doux">{dateCourte(d.echeance)}</span>,
          tri: (d) => d.echeance ?? "",
          export: (d) => d.echeance ?? "",
        };
  return [
    {
      titre: "Numéro",
      rendu: (d) => <Cellule titre={d.numero || "—"} sous={sousNumero(d)} />,
      tri: (d) => d.numero,
      export: (d) => d.numero,
    },
    {
      titre: "Client",
      rendu: (d) => tiret(d.client_nom),
      tri: (d) => (d.client_nom ?? "").toLowerCase(),
      export: (d) => d.client_nom ?? "",
    },
    { titre: "Objet", rendu: (d) => tiret(d.objet), tri: (d) => (d.objet ?? "").toLowerCase(), export: (d) => d.objet ?? "" },
    { titre: "Date", rendu: (d) => dateCourte(d.date_emission), tri: (d) => d.date_emission, export: (d) => d.date_emission },
    echeance,
    {
      titre: "Statut",
      rendu: (d) => <BadgeStatut f={d} facture={Boolean(d.id && factures.has(d.id))} />,
      tri: (d) => {
        const i = ordre.indexOf(d.type === "avoir" ? d.statut : statutEffectif(d));
        return i < 0 ? ordre.length : i;
      },
      export: (d) => statutEffectif(d),
    },
    {
      titre: "HT",
      nombre: true,
      cache: !tvaApplicable,
      rendu: (d) => formaterEuros(lireNombre(d.total_ht)),
      tri: (d) => lireNombre(d.total_ht),
      export: (d) => lireNombre(d.total_ht),
    },
    {
      titre: tvaApplicable ? "TTC" : "Montant",
      nombre: true,
      rendu: (d) => formaterEuros(lireNombre(d.total_ttc)),
      tri: (d) => lireNombre(d.total_ttc),
      export: (d) => lireNombre(d.total_ttc),
    },
  ];
}

function filtresFactures(): FiltreTableau<DocumentVente>[] {
  const statuts = Object.entries(FILTRES_STATUTS.facture).map(([statut, nom]) => ({
    id: statut,
    nom,
    plus: statut === "annulee",
    test: (d: DocumentVente) => d.type === "facture" && statutEffectif(d) === statut,
  }));
  return [
    ...statuts,
    { id: "avoirs", nom: "Avoirs", plus: true, test: (d) => d.type === "avoir" },
    { id: "acomptes", nom: "Acomptes", plus: true, test: (d) => d.nature === "acompte" },
    { id: "recurrentes", nom: "Récurrentes", plus: true, test: (d) => Boolean(d.modele_id) },
  ];
}

function filtresDevis(factures: Set<string>): FiltreTableau<DocumentVente>[] {
  const statuts = Object.entries(FILTRES_STATUTS.devis).map(([statut, nom]) => ({
    id: statut,
    nom,
    test: (d: DocumentVente) => d.statut === statut && !(d.id && factures.has(d.id)),
  }));
  return [...statuts, { id: "factures", nom: "Facturés", test: (d) => etapeDevis(d, factures) === "facture" }];
}

function CarteRecurrentes({ modeles, onEditer }: { modeles: ModeleDocument[]; onEditer: (m: ModeleDocument) => void }) {
  return (
    <Carte
      titre={
        <>
          Factures récurrentes <Badge>{modeles.length}</Badge>
        </>
      }
    >
      <ul className={styles.recurrentes}>
        {modeles.map((m) => (
          <li key={m.id}>
            <button type="button" className={styles.recurrente} onClick={() => onEditer(m)}>
              <span className={styles.textes}>
                <strong>{(m.contenu?.client_nom ?? "").trim() || m.nom}</strong>
                <span className="doux">
                  {`${m.recurrence ? RECURRENCES[m.recurrence] : ""} · ${programme(m) ? `prochaine en brouillon le ${dateCourte(m.prochaine)}` : "en pause"}`}
                </span>
              </span>
              {!m.actif && <Badge>En pause</Badge>}
              <strong>{formaterEuros(lireNombre(m.contenu?.total_ttc))}</strong>
            </button>
          </li>
        ))}
      </ul>
    </Carte>
  );
}

const ETAPES: { id: EtapeDevis; nom: string }[] = [
  { id: "brouillon", nom: "Brouillons" },
  { id: "envoyee", nom: "Envoyés" },
  { id: "accepte", nom: "Acceptés" },
  { id: "facture", nom: "Facturés" },
];

function Entonnoir({ liste, factures, tvaApplicable }: { liste: DocumentVente[]; factures: Set<string>; tvaApplicable: boolean }) {
  const e = entonnoirDevis(liste, factures, tvaApplicable);
  return (
    <Carte>
      <div className={styles.entonnoir}>
        {ETAPES.map((etape, i) => (
          <Fragment key={etape.id}>
            {i > 0 && (
              <span className={styles.fleche} aria-hidden="true">
                →
              </span>
            )}
            <div className={styles.etape} data-etape={etape.id}>
              <span className={`${styles.marque} ${styles[`marque${i}`]}`} />
              <span className="stat-label">{etape.nom}</span>
              <strong className="stat-valeur">{formaterEuros(e.etapes[etape.id].montant)}</strong>
              <span className="stat-detail">{texteCompte(e.etapes[etape.id].n, "devis")}</span>
            </div>
          </Fragment>
        ))}
        <div className={styles.taux}>
          <span className="stat-label">Taux d'accord</span>
          <strong className="stat-valeur">{e.taux === null ? "—" : `${e.taux} %`}</strong>
          <span className="stat-detail">
            {e.nRefuses ? `${texteCompte(e.nRefuses, "refusé")} · ${formaterEuros(e.refuses)}` : "aucun refus"}
          </span>
        </div>
      </div>
    </Carte>
  );
}

function ChiffresDeFactures({
  liste,
  listeAvant,
  toutes,
  relances,
  periode,
  tvaApplicable,
}: {
  liste: DocumentVente[];
  listeAvant: DocumentVente[];
  toutes: DocumentVente[];
  relances: Relance[];
  periode: Periode;
  tvaApplicable: boolean;
}) {
  const c = chiffresFactures(liste, toutes, relances, tvaApplicable);
  const avant = chiffresFactures(listeAvant, toutes, relances, tvaApplicable);
  const comptes = c.nAvoirs
    ? `${texteCompte(c.nFactures, "facture")} − ${texteCompte(c.nAvoirs, "avoir")}`
    : texteCompte(c.nFactures, "facture");
  return (
    <Chiffres>
      <Chiffre
        label={tvaApplicable ? "Facturé HT" : "Facturé"}
        valeur={c.facture}
        precedent={avant.facture}
        format="euros"
        detail={vsPeriode(periode)}
        aide={`${comptes} émises sur ${libellePeriode(periode)}`}
      />
      <Chiffre
        label="Payé"
        valeur={c.paye}
        precedent={avant.paye}
        format="euros"
        detail={vsPeriode(periode)}
        aide={`${texteCompte(c.nPayees, "facture")} émise(s) sur la période et payée(s)`}
      />
      <ChiffreFixe label="En attente" valeur={formaterEuros(c.attente)} detail={texteCompte(c.nAttente, "facture")} />
      <ChiffreFixe
        label="En retard"
        valeur={formaterEuros(c.retard)}
        ton={c.nRetard ? "rouge" : undefined}
        detail={c.nRetard ? `${texteCompte(c.nRetard, "facture")}${c.relanceesEnRetard ? ", relancées" : ""}` : "aucune"}
      />
    </Chiffres>
  );
}

export function ListeDocuments({
  liste,
  listeAvant,
  toutes,
  type,
  periode,
  modeles,
  relances,
  onOuvrir,
  onNouvelle,
  onModele,
  onEditerModele,
  charge = true,
}: Proprietes) {
  const { entreprise } = useContexte();
  const tvaApplicable = entreprise?.tva_applicable !== false;
  const devis = type === "devis";
  const factures = devisFactures(toutes);
  const cols = colonnes(type, tvaApplicable, relances, factures);
  const modelesDuType = modeles.filter((m) => m.type === type);
  const recurrentes = devis ? [] : modelesDuType.filter((m) => m.recurrence);

  if (!charge) return <Tableau lignes={[]} colonnes={cols} cle={(d) => d.id ?? d.numero} charge={false} />;

  const aucunDuType = !toutes.some((d) => (devis ? d.type === "devis" : d.type === "facture" || d.type === "avoir"));
  let tableau;
  if (liste.length === 0 && aucunDuType) {
    tableau = (
      <Carte>
        <Vide
          icone="compta"
          titre={devis ? "Ton premier devis" : "Ta première facture"}
          texte={
            devis
              ? "Envoie-le, suis-le jusqu'à l'accord, puis transforme-le en facture (avec acompte si besoin) en un clic."
              : "Numérotation automatique, TVA, mentions légales, PDF aux couleurs de l'entreprise, relances et lien de paiement."
          }
          action={
            <div className={styles.boutons}>
              <Bouton variante="principal" icone="plus" onClick={onNouvelle}>
                {devis ? "Créer un devis" : "Créer une facture"}
              </Bouton>
              {modelesDuType.length > 0 && <Bouton onClick={onModele}>Depuis un modèle</Bouton>}
            </div>
          }
        />
      </Carte>
    );
  } else if (liste.length === 0) {
    tableau = (
      <Carte>
        <Vide icone="compta" titre={`${devis ? "Aucun devis" : "Aucune facture"} sur ${libellePeriode(periode)}`} />
      </Carte>
    );
  } else {
    tableau = (
      <Tableau
        lignes={liste}
        colonnes={cols}
        cle={(d) => d.id ?? d.numero}
        recherche={recherche}
        filtres={devis ? filtresDevis(factures) : filtresFactures()}
        onLigne={onOuvrir}
        unite={devis ? ["devis", "devis"] : ["document", "documents"]}
        exporter={devis ? `Devis ${entreprise?.nom ?? ""} ${nomPeriodeFichier(periode)}` : undefined}
        triInitial={{ col: 3, desc: true }}
        vide="Rien ne correspond"
      />
    );
  }

  return (
    <div className={styles.pile}>
      {devis ? (
        <Entonnoir liste={liste} factures={factures} tvaApplicable={tvaApplicable} />
      ) : (
        <ChiffresDeFactures
          liste={liste}
          listeAvant={listeAvant}
          toutes={toutes}
          relances={relances}
          periode={periode}
          tvaApplicable={tvaApplicable}
        />
      )}
      {recurrentes.length > 0 && <CarteRecurrentes modeles={recurrentes} onEditer={onEditerModele} />}
      {tableau}
    </div>
  );
}
