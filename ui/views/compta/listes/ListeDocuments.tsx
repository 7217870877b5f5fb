// The invoices and quotes tabs: the period's figures (or the quote funnel) as the service sums them,
// the recurring invoices, and the table of the period's documents read a page at a time, with its
// search, status chips and export.
import { Fragment, useMemo } from "react";
import { Badge, Bouton, Carte, dateCourte, formaterEuros, lireNombre, Tableau, useContexte, Vide, texteCompte } from "../../../kit";
import { programme, RECURRENCES, type ModeleDocument } from "../../../ventes/modeles";
import { Chiffre, Chiffres } from "../../graphique/Chiffre";
import { libellePeriode, periodePrecedente, type Periode } from "../../graphique/periodes";
import { ChiffreFixe, vsPeriode } from "../affichage";
import { nomPeriodeFichier } from "../export/fec";
import { colonnesDocuments } from "./colonnes";
import { filtresDocuments, sourceDocuments, type DocumentListe, type TypeListe } from "./documents";
import { useChiffresDocuments, type ChiffresFactures, type EntonnoirDevis, type EtapeDevis } from "./lectures";
import styles from "./listes.module.css";

interface Proprietes {
  type: TypeListe;
  periode: Periode;
  modeles: ModeleDocument[];
  onOuvrir: (d: DocumentListe) => void;
  onNouvelle: () => void;
  onModele: () => void;
  onEditerModele: (m: ModeleDocument) => void;
  charge?: boolean;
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
                  {`${m.recurrence ? RECURRENCES[m.recurrence] : ""} · ` +
                    `${programme(m) ? `prochaine en brouillon le ${dateCourte(m.prochaine)}` : "en pause"}`}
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

function Entonnoir({ e }: { e: EntonnoirDevis }) {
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
  c,
  avant,
  periode,
  tvaApplicable,
}: {
  c: ChiffresFactures;
  avant: ChiffresFactures;
  periode: Periode;
  tvaApplicable: boolean;
}) {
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

export function ListeDocuments({ type, periode, modeles, onOuvrir, onNouvelle, onModele, onEditerModele, charge = true }: Proprietes) {
  const { entreprise } = useContexte();
  const id = entreprise?.id;
  const tvaApplicable = entreprise?.tva_applicable !== false;
  const devis = type === "devis";
  const cols = useMemo(() => colonnesDocuments(type, tvaApplicable), [type, tvaApplicable]);
  const filtres = useMemo(() => filtresDocuments(type), [type]);
  const source = useMemo(() => sourceDocuments(id, type, periode), [id, type, periode]);
  const modelesDuType = modeles.filter((m) => m.type === type);
  const recurrentes = devis ? [] : modelesDuType.filter((m) => m.recurrence);
  const chiffres = useChiffresDocuments(id, periode, tvaApplicable);
  const avant = useChiffresDocuments(devis ? null : id, periodePrecedente(periode), tvaApplicable);

  if (!charge || !chiffres.charge || (!devis && !avant.charge)) {
    return <Tableau lignes={[]} colonnes={cols} cle={(d) => d.id} charge={false} />;
  }

  const c = chiffres.valeur;
  const duPeriode = devis ? c.nDevisPeriode : c.nFacturesPeriode;
  const aucunDuType = !(devis ? c.devisExistent : c.facturesExistent);
  let tableau;
  if (duPeriode === 0 && aucunDuType) {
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
  } else if (duPeriode === 0) {
    tableau = (
      <Carte>
        <Vide icone="compta" titre={`${devis ? "Aucun devis" : "Aucune facture"} sur ${libellePeriode(periode)}`} />
      </Carte>
    );
  } else {
    tableau = (
      <Tableau
        source={source}
        colonnes={cols}
        cle={(d) => d.id}
        filtres={filtres}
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
        <Entonnoir e={c.devis} />
      ) : (
        <ChiffresDeFactures c={c.factures} avant={avant.valeur.factures} periode={periode} tvaApplicable={tvaApplicable} />
      )}
      {recurrentes.length > 0 && <CarteRecurrentes modeles={recurrentes} onEditer={onEditerModele} />}
      {tableau}
    </div>
  );
}
