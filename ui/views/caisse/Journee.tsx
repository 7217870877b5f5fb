// The day view: the day's tickets with their figures, the split by payment mode and VAT, and the
// drawer of a ticket from which it is cancelled by a counter-ticket.
import { useMemo, useState } from "react";
import { useLignes } from "../../donnees";
import {
  arrondiCents,
  Badge,
  Bouton,
  Carte,
  Champ,
  formaterEuros,
  heureCourte,
  LigneStats,
  MenuActions,
  Modale,
  Squelette,
  Tableau,
  texteCompte,
  Tiroir,
  useContexte,
  useNomMembre,
  virgule,
  type Colonne,
  type FiltreTableau,
  type Ton,
  texteJourIso,
  useAction,
} from "../../kit";
import { ActionsTicket } from "./ActionsTicket";
import { ApercuTicket } from "./ApercuTicket";
import { blocsTicket } from "./blocs";
import { libelleMode, modeTicket, MODES_PAIEMENT, numeroTicket, type VenteCaisse } from "./calculs";
import { annulerTicket } from "./donnees";
import styles from "./caisse.module.css";

const somme = (vs: VenteCaisse[]) => arrondiCents(vs.reduce((s, v) => s + Number(v.brut), 0));

type Statut = { nom: string; ton: Ton };
const statutDe = (v: VenteCaisse, annules: Set<string>): Statut =>
  v.details.annule
    ? { nom: "Annulation", ton: "orange" }
    : annules.has(v.id)
      ? { nom: "Annulé", ton: "rouge" }
      : { nom: "Payé", ton: "vert" };

/** Local midnight of the day and of the next one, as instants. */
function bornesJour(jour: string): [string, string] {
  const [a, m, j] = jour.split("-").map(Number);
  return [new Date(a, m - 1, j).toISOString(), new Date(a, m - 1, j + 1).toISOString()];
}

/** A ticket's VAT per rate; one without detail counts its own amount and VAT at the rate they make, as its closure does. */
function detailTva(v: VenteCaisse): { taux: number; ht: number; tva: number; ttc?: number }[] {
  if (v.details.tva_detail?.length) return v.details.tva_detail;
  const brut = Number(v.brut);
  const tva = Number(v.tva);
  const ht = arrondiCents(brut - tva);
  return [{ taux: ht === 0 ? 0 : Math.round((tva * 1000) / ht) / 10, ht, tva, ttc: brut }];
}

export function chiffresJour(lignes: VenteCaisse[]) {
  const annules = new Set(lignes.flatMap((v) => (v.details.annule ? [v.details.annule] : [])));
  const valides = lignes.filter((v) => !v.details.annule && !annules.has(v.id));
  const parMode = MODES_PAIEMENT.map((m) => {
    const du = lignes.filter((v) => modeTicket(v.details.mode) === m.id);
    return { ...m, n: du.filter((v) => !v.details.annule).length, montant: somme(du) };
  }).filter((m) => m.n !== 0 || m.montant !== 0);
  const tva = new Map<number, { ttc: number; tva: number }>();
  for (const v of lignes) {
    for (const t of detailTva(v)) {
      const x = tva.get(t.taux) ?? { ttc: 0, tva: 0 };
      tva.set(t.taux, { ttc: arrondiCents(x.ttc + (t.ttc ?? t.ht + t.tva)), tva: arrondiCents(x.tva + t.tva) });
    }
  }
  return {
    annules,
    valides,
    encaisse: somme(lignes),
    nbAnnules: annules.size,
    panier: valides.length ? arrondiCents(somme(valides) / valides.length) : null,
    especes: somme(lignes.filter((v) => v.details.mode === "especes")),
    parMode,
    tva: [...tva.entries()].sort((a, b) => b[0] - a[0]),
  };
}

/** The day view's title: "Aujourd'hui", else the day in full. */
export function titreJour(jour: string, aujourdhui: string): string {
  return jour === aujourdhui ? "Aujourd'hui" : texteJourIso(jour, { weekday: "long", day: "numeric", month: "long" });
}

export function ChoixJour({ jour, aujourdhui, onJour }: { jour: string; aujourdhui: string; onJour: (j: string) => void }) {
  return (
    <input
      className={styles.choixJour}
      type="date"
      aria-label="Jour"
      value={jour}
      max={aujourdhui}
      onChange={(ev) => ev.target.value && onJour(ev.target.value)}
    />
  );
}

export function Journee({
  e,
  avecTva,
  fond,
  jour,
  aujourdhui,
}: {
  e: string;
  avecTva: boolean;
  fond: number | null;
  jour: string;
  aujourdhui: string;
}) {
  const [ouvert, setOuvert] = useState<VenteCaisse | null>(null);
  const [de, a] = bornesJour(jour);
  const { lignes, charge } = useLignes<VenteCaisse>("ventes", e, {
    colonnes: "id, date, brut, tva, details",
    filtre: (q) => q.eq("source", "caisse").gte("date", de).lt("date", a),
    ordre: "date",
    desc: true,
    cle: jour,
  });
  const c = useMemo(() => chiffresJour(lignes), [lignes]);
  const colonnes: Colonne<VenteCaisse>[] = [
    {
      titre: "N°",
      rendu: (v) => numeroTicket(v.details.numero),
      tri: (v) => v.details.numero ?? 0,
      export: (v) => numeroTicket(v.details.numero),
      largeur: 90,
    },
    { titre: "Heure", rendu: (v) => heureCourte(v.date), tri: (v) => v.date, export: (v) => heureCourte(v.date), largeur: 80 },
    { titre: "Client", rendu: (v) => v.details.client?.nom || "—", export: (v) => v.details.client?.nom ?? "" },
    {
      titre: "Articles",
      rendu: (v) => (v.details.lignes ?? []).map((l) => l.nom).join(", "),
      export: (v) => (v.details.lignes ?? []).map((l) => `${virgule(Math.abs(l.qte))} × ${l.nom}`).join(", "),
    },
    {
      titre: "Paiement",
      rendu: (v) => libelleMode(v.details.mode, v.details.mode_detail),
      tri: (v) => libelleMode(v.details.mode, v.details.mode_detail),
      export: (v) => libelleMode(v.details.mode, v.details.mode_detail),
      largeur: 130,
    },
    {
      titre: "Statut",
      rendu: (v) => {
        const s = statutDe(v, c.annules);
        return <Badge ton={s.ton}>{s.nom}</Badge>;
      },
      export: (v) => statutDe(v, c.annules).nom,
      largeur: 110,
    },
    {
      titre: "Montant",
      rendu: (v) => (
        <span className={Number(v.brut) < 0 ? styles.rouge : c.annules.has(v.id) ? styles.barre : undefined}>{formaterEuros(v.brut)}</span>
      ),
      tri: (v) => Number(v.brut),
      export: (v) => Number(v.brut),
      nombre: true,
      largeur: 110,
    },
  ];
  const filtres: FiltreTableau<VenteCaisse>[] = [
    ...MODES_PAIEMENT.map((m) => ({ id: m.id, nom: m.nom, test: (v: VenteCaisse) => modeTicket(v.details.mode) === m.id })),
    { id: "annulations", nom: "Annulations", test: (v) => Boolean(v.details.annule) || c.annules.has(v.id) },
  ];
  return (
    <div className={styles.vue}>
      {!charge ? (
        <Squelette type="chiffres" lignes={4} />
      ) : (
        lignes.length > 0 && (
          <LigneStats
            items={[
              { label: "Encaissé TTC", valeur: formaterEuros(c.encaisse), detail: c.nbAnnules ? "annulations déduites" : undefined },
              {
                label: "Tickets",
                valeur: String(c.valides.length),
                detail: c.nbAnnules ? `${c.nbAnnules} ${c.nbAnnules > 1 ? "annulés" : "annulé"}` : undefined,
              },
              { label: "Panier moyen", valeur: c.panier === null ? "—" : formaterEuros(c.panier) },
              {
                label: "Espèces",
                valeur: formaterEuros(c.especes),
                detail: jour === aujourdhui && fond !== null ? `+ ${formaterEuros(fond)} de fond` : undefined,
              },
            ]}
          />
        )
      )}
      <Tableau
        lignes={lignes}
        colonnes={colonnes}
        cle={(v) => v.id}
        charge={charge}
        filtres={filtres}
        onLigne={setOuvert}
        recherche={(v) => [numeroTicket(v.details.numero), v.details.client?.nom, ...(v.details.lignes ?? []).map((l) => l.nom)].join(" ")}
        classeLigne={(v) => (c.annules.has(v.id) ? styles.barre : undefined)}
        unite={["ticket", "tickets"]}
        exporter={`Tickets de caisse ${jour}`}
        vide={
          jour === aujourdhui ? (
            <>
              <strong>Aucun ticket aujourd'hui</strong>
              <p>Les ventes encaissées dans la caisse arrivent ici.</p>
            </>
          ) : (
            <strong>Aucun ticket ce jour-là</strong>
          )
        }
      />
      {lignes.length > 0 && (
        <div className={styles.cartes}>
          <Carte titre="Par mode de paiement">
            {c.parMode.length === 0 ? (
              <p>Rien d'encaissé.</p>
            ) : (
              <ul className={styles.repartition}>
                {c.parMode.map((m) => (
                  <li key={m.id}>
                    <span>
                      {m.nom} <small className={styles.doux}>{texteCompte(m.n, "ticket")}</small>
                    </span>
                    <strong>{formaterEuros(m.montant)}</strong>
                  </li>
                ))}
              </ul>
            )}
          </Carte>
          {avecTva && c.tva.length > 0 && (
            <Carte titre="TVA collectée">
              <ul className={styles.repartition}>
                {c.tva.map(([t, x]) => (
                  <li key={t}>
                    <span>{`${virgule(t)} % sur ${formaterEuros(x.ttc)} TTC`}</span>
                    <strong>{formaterEuros(x.tva)}</strong>
                  </li>
                ))}
              </ul>
            </Carte>
          )}
        </div>
      )}
      {ouvert && <DetailTicket e={e} vente={ouvert} annules={c.annules} onFermer={() => setOuvert(null)} />}
    </div>
  );
}

export function DetailTicket({
  e,
  vente,
  annules,
  onFermer,
}: {
  e: string;
  vente: VenteCaisse;
  annules: Set<string>;
  onFermer: () => void;
}) {
  const { entreprise } = useContexte();
  const nomMembre = useNomMembre();
  const [annuler, setAnnuler] = useState(false);
  const d = vente.details;
  const statut = statutDe(vente, annules);
  const annulable = !d.annule && !annules.has(vente.id);
  const titre = d.annule ? `Annulation n° ${numeroTicket(d.numero)}` : `Ticket n° ${numeroTicket(d.numero)}`;
  return (
    <Tiroir
      titre={titre}
      onFermer={onFermer}
      actions={
        annulable && <MenuActions items={[{ nom: "Annuler ce ticket", icone: "poubelle", danger: true, action: () => setAnnuler(true) }]} />
      }
    >
      <div className={styles.detail}>
        <div className={styles.detailTete}>
          <strong>{formaterEuros(vente.brut)}</strong>
          <Badge ton={statut.ton}>{statut.nom}</Badge>
        </div>
        <ActionsTicket vente={vente} />
        {entreprise && <ApercuTicket blocs={blocsTicket(entreprise, vente, d.vendeur ? nomMembre(d.vendeur) : undefined)} />}
        <p className={styles.doux}>
          Enregistré pour de bon : un ticket ne se modifie pas. Pour corriger, on l'annule (un ticket « en moins » est créé).
        </p>
      </div>
      {annuler && <AnnulerTicket e={e} vente={vente} onFermer={() => setAnnuler(false)} onAnnule={onFermer} />}
    </Tiroir>
  );
}

function AnnulerTicket({ e, vente, onFermer, onAnnule }: { e: string; vente: VenteCaisse; onFermer: () => void; onAnnule: () => void }) {
  const [motif, setMotif] = useState("");
  const { enCours, agir } = useAction();
  const n = numeroTicket(vente.details.numero);
  async function valider() {
    if (!(await agir(() => annulerTicket(e, vente, motif), `Ticket n° ${n} annulé`))) return;
    onFermer();
    onAnnule();
  }
  return (
    <Modale
      titre={`Annuler le ticket n° ${n} ?`}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Retour</Bouton>
          <Bouton variante="danger" disabled={!motif.trim() || enCours} onClick={() => void valider()}>
            {enCours ? "Annulation…" : `Annuler ${formaterEuros(vente.brut)}`}
          </Bouton>
        </>
      }
    >
      <p>
        {`Un ticket d'annulation de ${formaterEuros(-Number(vente.brut))} est créé (la loi interdit de supprimer un ` +
          `ticket encaissé). Les articles reviennent dans le stock. Pense à rembourser le client.`}
      </p>
      <Champ label="Pourquoi ?">
        <input
          autoFocus
          required
          value={motif}
          placeholder="Ex. erreur de saisie, client remboursé"
          onChange={(ev) => setMotif(ev.target.value)}
        />
      </Champ>
    </Modale>
  );
}
