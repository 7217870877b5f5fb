// The "À recevoir" tab: the payouts still expected (store months, Impact commissions, sent
// invoices) with when they should arrive, and those recorded as arrived over the period.
import { useMemo, useState } from "react";
import {
  agirAvecToast,
  Badge,
  Bouton,
  Carte,
  Champ,
  confirmer,
  dateCourte,
  formaterEuros,
  jourIso,
  LigneStats,
  Modale,
  Squelette,
  useAction,
  useContexte,
  Vide,
  texteCompte,
} from "../../../kit";
import type { Vente } from "../../../donnees/lignes";
import type { DocumentVente } from "../../../ventes/documents";
import { versementsAttendus, type VersementAttendu, type VersementPrevu, type VersementRecu } from "../../../ventes/encaissements";
import { arrondiCents, dansPeriode } from "../../../ventes/finances";
import { Chiffre } from "../../graphique/Chiffre";
import { libellePeriode, periodePrecedente, type Periode } from "../../graphique/periodes";
import { DateTuile, vsPeriode } from "../affichage";
import { encaisserFacture } from "../editeur/ecritures";
import { annulerRecu, EN_ATTENTE, montantSaisi, noterRecu } from "./ecritures";
import styles from "../synthese/synthese.module.css";

/** "C'est reçu": a payout with the amount on the bank statement, or an invoice paid on the day typed
 * (through the same step as every other road, its products leaving the stock once). */
function FormulaireRecu({ v, facture, onFermer }: { v: VersementAttendu; facture: DocumentVente | null; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const [montant, setMontant] = useState(montantSaisi(v.estime));
  const [recuLe, setRecuLe] = useState(jourIso());
  const [note, setNote] = useState("");
  const { enCours, agir } = useAction();
  const enregistrer = async () => {
    if (!entreprise) return;
    const noteFaite = await agir(async () => {
      if (facture) await encaisserFacture(entreprise.id, facture, recuLe);
      else await noterRecu(entreprise.id, v, { montant, recu_le: recuLe, note });
    }, "Versement noté : il compte dans « arrivé sur le compte »");
    if (noteFaite) onFermer();
  };
  return (
    <Modale
      titre="C'est reçu"
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={enCours} onClick={() => void enregistrer()}>
            Enregistrer
          </Bouton>
        </>
      }
    >
      <p>
        <strong>{v.titre}</strong> <span className="doux">{`estimé ${formaterEuros(v.estime)}`}</span>
      </p>
      <Champ label="Montant reçu (relevé de banque)" aide="L'écart avec l'estimation est gardé à part (taux de change, arrondis).">
        <input inputMode="decimal" value={montant} onChange={(e) => setMontant(e.target.value)} disabled={facture !== null} autoFocus />
      </Champ>
      <Champ label="Reçu le">
        <input type="date" value={recuLe} onChange={(e) => setRecuLe(e.target.value)} />
      </Champ>
      {v.cle === EN_ATTENTE && (
        <Champ label="Note" aide="Ex. : Ticketmaster France, paiement d'octobre">
          <input value={note} onChange={(e) => setNote(e.target.value)} />
        </Champ>
      )}
    </Modale>
  );
}

const idFacture = (v: VersementAttendu) => v.cle.slice("facture:".length);

export function OngletRecevoir({
  ventes,
  factures,
  dejaPayees,
  recus,
  prevus,
  periode,
  charge,
  onFacture,
}: {
  ventes: Vente[];
  /** The invoices still awaited and those paid in the period or the one before. */
  factures: DocumentVente[];
  /** Whether any invoice was ever paid, in those periods or not. */
  dejaPayees: boolean;
  recus: VersementRecu[];
  prevus: VersementPrevu[];
  periode: Periode;
  charge: boolean;
  onFacture: (id: string) => void;
}) {
  const { entreprise } = useContexte();
  const [ouvert, setOuvert] = useState<VersementAttendu | null>(null);
  const tous = useMemo(() => versementsAttendus(ventes, recus, factures, prevus), [ventes, recus, factures, prevus]);
  if (!charge)
    return (
      <>
        <Squelette type="chiffres" lignes={4} />
        <Squelette type="cartes" />
      </>
    );
  const maintenant = new Date();
  const attendus = tous.filter((v) => !v.recu && v.estime > 0.005);
  const recusTous = tous.filter((v) => v.recu).sort((a, b) => (b.recu?.recu_le ?? "").localeCompare(a.recu?.recu_le ?? ""));
  const retard = attendus.filter((v) => v.prevu < maintenant);
  const prochain = attendus.find((v) => v.prevu >= maintenant) ?? attendus[0];
  const dans = dansPeriode(periode);
  const avant = dansPeriode(periodePrecedente(periode));
  const recusPeriode = recusTous.filter((v) => dans(v.recu?.recu_le));
  const somme = (l: { montant?: unknown }[]) => arrondiCents(l.reduce((t, r) => t + Number(r.montant ?? 0), 0));
  const dejaRecu = recusTous.length > 0 || dejaPayees;
  if (attendus.length === 0 && !dejaRecu) {
    return (
      <Carte>
        <Vide
          icone="portefeuille"
          titre="Rien à recevoir pour l'instant"
          texte={
            "Tes factures envoyées et les versements des stores (App Store, Google Play, Impact) " +
            "apparaissent ici, avec la date où l'argent doit arriver."
          }
        />
      </Carte>
    );
  }
  const annuler = async (cle: string) => {
    if (!entreprise || !(await confirmer("Annuler ce versement reçu ?"))) return;
    await agirAvecToast(() => annulerRecu(entreprise.id, cle));
  };
  return (
    <div className={styles.pile}>
      <div className={styles.quatreChiffres}>
        <LigneStats
          items={[
            {
              label: "Encore à recevoir",
              valeur: formaterEuros(arrondiCents(attendus.reduce((t, v) => t + v.estime, 0))),
              detail: `${texteCompte(attendus.length, "versement")} attendu${attendus.length > 1 ? "s" : ""}`,
            },
            prochain
              ? {
                  label: "Prochain versement",
                  valeur: formaterEuros(prochain.estime),
                  detail: `${prochain.titre} · ${dateCourte(prochain.prevu)}`,
                  aide: "Apple ≈ 33 jours après son mois fiscal · Google le 15 du mois suivant · factures à leur échéance",
                }
              : { label: "Prochain versement", valeur: "—", detail: "rien en attente" },
            {
              label: "En retard",
              valeur: String(retard.length),
              detail: retard.length ? formaterEuros(arrondiCents(retard.reduce((t, v) => t + v.estime, 0))) : "rien en retard",
              ton: retard.length ? ("rouge" as const) : ("vert" as const),
            },
          ]}
        />
        <Chiffre
          label="Reçu sur la période"
          valeur={somme(recusPeriode.map((v) => v.recu as VersementRecu))}
          precedent={somme(recusTous.filter((v) => avant(v.recu?.recu_le)).map((v) => v.recu as VersementRecu))}
          format="euros"
          detail={vsPeriode(periode)}
          aide={`${texteCompte(recusPeriode.length, "versement")} reçu(s) sur ${libellePeriode(periode)}`}
        />
      </div>
      <div className={styles.deux}>
        <Carte titre="À venir" actions={<Badge>{attendus.length}</Badge>}>
          {attendus.length === 0 ? (
            <div className="vide">
              <strong>Rien en attente</strong>
              <span>Tout l'argent attendu est arrivé.</span>
            </div>
          ) : (
            <ul className={styles.liste}>
              {attendus.map((v) => {
                const enRetard = v.prevu < maintenant;
                return (
                  <li key={v.cle} className={styles.item}>
                    <DateTuile d={v.prevu.toISOString()} ton={enRetard ? "rouge" : undefined} />
                    <span className={styles.textes}>
                      <strong>{v.titre}</strong>
                      <span className="doux">{`${v.detail}${v.nb > 1 ? ` · ${v.nb} ventes` : ""}`}</span>
                    </span>
                    {enRetard && <Badge ton="rouge">Devrait être arrivé</Badge>}
                    <strong>{formaterEuros(v.estime)}</strong>
                    <Bouton taille="petit" onClick={() => setOuvert(v)}>
                      C'est reçu
                    </Bouton>
                  </li>
                );
              })}
            </ul>
          )}
        </Carte>
        <Carte titre={`Reçu · ${libellePeriode(periode)}`} actions={<Badge>{recusPeriode.length}</Badge>}>
          {recusPeriode.length === 0 ? (
            <p className="doux">
              {dejaRecu ? `Aucun versement reçu sur ${libellePeriode(periode)}.` : "Aucun versement noté pour l'instant."}
            </p>
          ) : (
            <ul className={styles.liste}>
              {recusPeriode.slice(0, 30).map((v) => {
                const r = v.recu as VersementRecu;
                const ecart = v.ecart ?? 0;
                return (
                  <li key={v.cle} className={styles.item}>
                    <DateTuile d={r.recu_le} ton="vert" />
                    <span className={styles.textes}>
                      <strong>{v.titre}</strong>
                      <span
                        className="doux"
                        title={Math.abs(ecart) >= 0.01 ? "Écart avec l'estimation : change, arrondis, remboursements" : undefined}
                      >
                        {`estimé ` +
                          `${formaterEuros(v.estime)}` +
                          `${Math.abs(ecart) >= 0.01 ? ` · écart ${ecart > 0 ? "+" : ""}${formaterEuros(ecart)}` : ""}`}
                      </span>
                    </span>
                    <strong>{formaterEuros(Number(r.montant ?? 0))}</strong>
                    {v.source === "facture" ? (
                      <Bouton taille="petit" variante="discret" onClick={() => onFacture(idFacture(v))}>
                        Ouvrir la facture
                      </Bouton>
                    ) : (
                      <Bouton taille="petit" variante="discret" onClick={() => void annuler(v.cle)}>
                        Annuler
                      </Bouton>
                    )}
                  </li>
                );
              })}
            </ul>
          )}
        </Carte>
      </div>
      {ouvert && (
        <FormulaireRecu
          v={ouvert}
          onFermer={() => setOuvert(null)}
          facture={ouvert.source === "facture" ? (factures.find((f) => f.id === idFacture(ouvert)) ?? null) : null}
        />
      )}
    </div>
  );
}
