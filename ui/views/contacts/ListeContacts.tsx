// The views above the list (fixed ones, then the saved segments) and the list of the current view,
// read through the service a page at a time.
import { useMemo } from "react";
import { Avatar, Cellule, formaterEuros, Icone, nombreFr, Tableau, Vide, arrondiCents, type Colonne, type FiltreTableau } from "../../kit";
import type { Requete } from "../../donnees/useLignes";
import { BadgesContact } from "./BadgesContact";
import { aSociete, conditionFideles, dateContact, etiquettesDe, nomAffiche } from "./modele";
import { sourceContacts, type ContactCalcule, type Vue } from "./synthese";
import styles from "./contacts.module.css";

const ETIQUETTES_EN_PUCES = 6;

function colonnes(maintenant: number): Colonne<ContactCalcule>[] {
  return [
    {
      titre: "Client",
      rendu: ({ contact }) => (
        <Cellule
          vignette={<Avatar nom={nomAffiche(contact)} />}
          titre={nomAffiche(contact)}
          sous={aSociete(contact) ? contact.nom : undefined}
        />
      ),
      ordre: "nom_tri",
      export: ({ contact }) => nomAffiche(contact),
    },
    {
      titre: "Contact",
      rendu: ({ contact }) =>
        contact.email || contact.telephone ? (
          <span className="cellule-textes">
            {contact.email && <span>{contact.email}</span>}
            {contact.telephone && <span className="doux">{contact.telephone}</span>}
          </span>
        ) : (
          "—"
        ),
      export: ({ contact }) => [contact.email, contact.telephone].filter(Boolean).join(" · "),
    },
    {
      titre: "Étiquettes",
      rendu: ({ contact, achats }) => <BadgesContact contact={contact} achats={achats} max={2} />,
      export: ({ contact }) => etiquettesDe(contact).join(", "),
    },
    {
      titre: "Achats",
      nombre: true,
      rendu: ({ achats }) => (achats.n > 0 ? nombreFr(achats.n) : "—"),
      ordre: "achats_n",
      export: ({ achats }) => achats.n,
    },
    {
      titre: "Total dépensé",
      nombre: true,
      rendu: ({ achats }) => (achats.total > 0 ? formaterEuros(achats.total) : "—"),
      ordre: "achats_total",
      export: ({ achats }) => arrondiCents(achats.total),
    },
    {
      titre: "Dernier achat",
      rendu: ({ achats }) => dateContact(achats.dernier, maintenant),
      ordre: "dernier_achat",
      export: ({ achats }) => (achats.dernier ?? "").slice(0, 10),
    },
  ];
}

const COLONNE_DERNIER_ACHAT = 5;

function filtres(etiquettes: string[]): FiltreTableau<ContactCalcule>[] {
  return [
    ...etiquettes.slice(0, ETIQUETTES_EN_PUCES).map((t) => ({
      id: `etiquette:${t}`,
      nom: t,
      condition: (q: Requete) => q.contains("etiquettes", [t]),
    })),
    { id: "boutique", nom: "Boutique en ligne", condition: (q) => q.eq("source", "shopify") },
    { id: "fideles", nom: "Fidèles", condition: conditionFideles },
    { id: "fournisseurs", nom: "Fournisseurs", condition: (q) => q.eq("type", "fournisseur") },
    { id: "partenaires", nom: "Partenaires", condition: (q) => q.eq("type", "partenaire") },
  ];
}

export interface ProprietesListe {
  entrepriseId: string;
  vue: Vue;
  etiquettes: string[];
  nomExport: string;
  maintenant: number;
  ouvrirFiche: (id: string) => void;
  etiqueter: (choisis: ContactCalcule[]) => void;
}

export function ListeContacts({ entrepriseId, vue, etiquettes, nomExport, maintenant, ouvrirFiche, etiqueter }: ProprietesListe) {
  const source = useMemo(() => sourceContacts(entrepriseId, vue.condition), [entrepriseId, vue]);
  const colonnesListe = useMemo(() => colonnes(maintenant), [maintenant]);
  const filtresListe = useMemo(() => filtres(etiquettes), [etiquettes]);
  return (
    <Tableau
      key={vue.id}
      source={source}
      colonnes={colonnesListe}
      cle={({ contact }) => contact.id}
      filtres={filtresListe}
      triInitial={{ col: COLONNE_DERNIER_ACHAT, desc: true }}
      parPage={50}
      unite={["contact", "contacts"]}
      actions={[{ nom: "Ajouter une étiquette", icone: "etiquette", action: etiqueter }]}
      exporter={nomExport}
      onLigne={({ contact }) => ouvrirFiche(contact.id)}
      vide={<Vide titre="Personne ne correspond" texte="Essaie un autre nom, e-mail ou téléphone." />}
    />
  );
}

export interface ProprietesOnglets {
  vues: Vue[];
  courante: string;
  compter: (vue: Vue) => number;
  choisir: (id: string) => void;
  modifierSegment: (vue: Vue) => void;
  nouveauSegment: () => void;
}

export function OngletsContacts({ vues, courante, compter, choisir, modifierSegment, nouveauSegment }: ProprietesOnglets) {
  return (
    <div className={`onglets ${styles.ongletsContacts}`} role="tablist">
      {vues.map((v) => (
        <button
          key={v.id}
          type="button"
          role="tab"
          aria-selected={v.id === courante}
          className={v.id === courante ? "actif" : undefined}
          title={v.segment ? "Double-clic pour modifier" : undefined}
          onClick={() => choisir(v.id)}
          onDoubleClick={v.segment ? () => modifierSegment(v) : undefined}
        >
          {v.nom}
          <span className="onglet-n">{nombreFr(compter(v))}</span>
        </button>
      ))}
      <button type="button" role="tab" aria-selected={false} onClick={nouveauSegment}>
        <Icone nom="plus" taille={14} />
        Segment
      </button>
    </div>
  );
}
