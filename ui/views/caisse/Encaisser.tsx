// The register screen: the catalogue on one side, the ticket being composed on the other, the
// payment dialogs and the confirmation of the recorded sale.
import { useEffect, useMemo, useRef, useState } from "react";
import type { Produit, Variante } from "../../donnees/lignes";
import {
  Bouton,
  Icone,
  Modale,
  Squelette,
  Vide,
  formaterEuros,
  heureCourte,
  lireNombre,
  nombreFr,
  useContexte,
  useParPaquets,
  virgule,
  estVide,
  useAction,
} from "../../kit";
import {
  ajouterLigne,
  articlesCaisse,
  correspond,
  dansPuce,
  estEpuise,
  libelleMode,
  montantLigne,
  numeroTicket,
  prixCaisse,
  pucesCategories,
  retirerUn,
  totauxPanier,
  PUCE_TOUT,
  REMISE_VIDE,
  type LignePanier,
  type ModePaiement,
  type VenteCaisse,
} from "./calculs";
import { encaisser, ecrirePanier, useCatalogue, lirePanier, PANIER_VIDE, type Panier, type Supplement } from "./donnees";
import {
  ChoixVariante,
  ClientDuTicket,
  ModifierLigne,
  PaiementAutre,
  PaiementEspeces,
  PrixLibre,
  saisieChiffres,
  type Ajout,
} from "./Dialogues";
import { ActionsTicket } from "./ActionsTicket";
import { libelleLien } from "./liens";
import { PaiementCarte } from "./PaiementCarte";
import styles from "./caisse.module.css";

type Dialogue =
  | { quoi: "prix"; produit: Produit | null }
  | { quoi: "variantes"; produit: Produit }
  | { quoi: "ligne"; cle: string }
  | { quoi: "client" }
  | { quoi: "especes" | "carte" | "autre" };

// A catalogue of thousands of articles draws its tiles a few rows at a time as the grid scrolls down.
const TUILES_PAR_PAQUET = 60;

function usePanier(e: string) {
  const [panier, setPanier] = useState<Panier>(() => lirePanier(e));
  const premier = useRef(true);
  useEffect(() => {
    if (premier.current) {
      premier.current = false;
      return;
    }
    ecrirePanier(e, panier);
  }, [e, panier]);
  return [panier, setPanier] as const;
}

export function Encaisser({ e, avecTva, stripe }: { e: string; avecTva: boolean; stripe: boolean }) {
  const { aller, entreprise } = useContexte();
  const { produits, variantes, charge } = useCatalogue(e);
  const [panier, setPanier] = usePanier(e);
  const [recherche, setRecherche] = useState("");
  const [puce, setPuce] = useState(PUCE_TOUT);
  const [dialogue, setDialogue] = useState<Dialogue | null>(null);
  const [fini, setFini] = useState<VenteCaisse | null>(null);
  const { enCours, agir } = useAction();

  const parProduit = useMemo(() => {
    const m = new Map<string, Variante[]>();
    for (const v of variantes) m.set(v.produit_id, [...(m.get(v.produit_id) ?? []), v]);
    return m;
  }, [variantes]);
  const articles = useMemo(() => articlesCaisse(produits), [produits]);
  const puces = useMemo(() => pucesCategories(articles), [articles]);
  const visibles = useMemo(
    () => articles.filter((a) => dansPuce(a, puce) && correspond(a, parProduit.get(a.id) ?? [], recherche)),
    [articles, puce, parProduit, recherche],
  );
  const { nombre, repere } = useParPaquets(visibles.length, TUILES_PAR_PAQUET);
  const totaux = totauxPanier(panier.lignes, panier.remise, avecTva);
  const n = panier.lignes.reduce((s, l) => s + l.qte, 0);
  const vide = panier.lignes.length === 0;

  const changer = (f: (p: Panier) => Panier) => setPanier((p) => f(p));
  const ajouter = (l: Ajout) => {
    changer((p) => ({ ...p, lignes: ajouterLigne(p.lignes, l) }));
    setDialogue(null);
  };

  function choisir(a: Produit) {
    const vs = parProduit.get(a.id) ?? [];
    const prix = prixCaisse(a, avecTva);
    if (vs.length > 0) setDialogue({ quoi: "variantes", produit: a });
    else if (!(prix > 0)) setDialogue({ quoi: "prix", produit: a });
    else
      ajouter({ produit_id: a.id, variante_id: null, nom: a.nom, prix, tva: avecTva ? lireNombre(a.tva) : 0, image: a.image_url ?? null });
  }

  async function encaisserVente(mode: ModePaiement, extra: Supplement): Promise<boolean> {
    if (vide) return false;
    return agir(async () => {
      const vente = await encaisser(e, panier, mode, extra);
      setDialogue(null);
      setFini(vente);
      setPanier(PANIER_VIDE);
    });
  }

  const ligneOuverte = dialogue?.quoi === "ligne" ? panier.lignes.find((l) => l.cle === dialogue.cle) : undefined;
  const qteProduit = (id: string) => panier.lignes.filter((l) => l.produit_id === id).reduce((s, l) => s + l.qte, 0);
  const payer = { total: totaux.total, enCours, onFermer: () => setDialogue(null) };

  return (
    <div className={styles.caisse}>
      <section className={styles.catalogue}>
        <div className={styles.barreRecherche}>
          <Icone nom="recherche" taille={16} />
          <input
            autoFocus
            value={recherche}
            placeholder="Rechercher un article, une prestation"
            aria-label="Rechercher un article, une prestation"
            onChange={(ev) => setRecherche(ev.target.value)}
          />
          {recherche && (
            <button type="button" className={styles.effacer} aria-label="Effacer" title="Effacer" onClick={() => setRecherche("")}>
              <Icone nom="fermer" taille={14} />
            </button>
          )}
        </div>
        {puces.length > 0 && (
          <div className={styles.puces}>
            {puces.map((p) => (
              <button key={p} type="button" className={p === puce ? "puce actif" : "puce"} onClick={() => setPuce(p)}>
                {p}
              </button>
            ))}
          </div>
        )}
        {!charge ? (
          <Squelette type="cartes" lignes={6} />
        ) : (
          <div className={styles.grille}>
            <button
              type="button"
              className={`${styles.tuile} ${styles.tuileLibre}`}
              onClick={() => setDialogue({ quoi: "prix", produit: null })}
            >
              <span className={styles.tuileImage}>
                <Icone nom="euro" taille={26} />
              </span>
              <span className={styles.tuileNom}>Montant libre</span>
              <span className={styles.tuileInfo}>Tape un prix</span>
            </button>
            {visibles.slice(0, nombre).map((a) => {
              const q = qteProduit(a.id);
              const prix = prixCaisse(a, avecTva);
              const nbVariantes = parProduit.get(a.id)?.length ?? 0;
              const epuise = estEpuise(a);
              const stock = estVide(a.stock) ? null : lireNombre(a.stock);
              const droite =
                nbVariantes > 0
                  ? `${nbVariantes} choix`
                  : a.type === "prestation"
                    ? a.duree_min
                      ? `${a.duree_min} min`
                      : ""
                    : epuise
                      ? "Épuisé"
                      : stock !== null
                        ? `${virgule(stock)} en stock`
                        : "";
              return (
                <button
                  key={a.id}
                  type="button"
                  className={`${styles.tuile} ${q > 0 ? styles.tuileChoisie : ""}`}
                  onClick={() => choisir(a)}
                >
                  <span className={`${styles.tuileImage} ${epuise ? styles.terne : ""}`}>
                    {a.image_url ? (
                      <img src={a.image_url} alt="" />
                    ) : (
                      <Icone nom={a.type === "prestation" ? "ciseaux" : "paquet"} taille={26} />
                    )}
                    {q > 0 && <span className={styles.pastille}>{virgule(q)}</span>}
                  </span>
                  <span className={styles.tuileNom}>{a.nom}</span>
                  <span className={styles.tuileInfo}>
                    <span>{prix > 0 ? formaterEuros(prix) : "Prix libre"}</span>
                    <span className={epuise && nbVariantes === 0 && a.type === "produit" ? styles.rouge : undefined}>{droite}</span>
                  </span>
                </button>
              );
            })}
            {nombre < visibles.length && <span ref={repere} aria-hidden className={styles.repere} />}
          </div>
        )}
        {charge && articles.length === 0 && (
          <Vide
            icone="magasin"
            titre="Ton catalogue est vide"
            texte={
              "Ajoute tes produits et prestations pour les retrouver ici en un clic. En attendant, « " +
              "Montant libre » permet déjà d'encaisser."
            }
            action={<Bouton onClick={() => aller("produits")}>Ajouter des articles</Bouton>}
          />
        )}
        {charge && articles.length > 0 && visibles.length === 0 && <p className={styles.doux}>Aucun article ne correspond.</p>}
      </section>

      <aside className={styles.ticket} aria-label="Ticket">
        <header className={styles.ticketTete}>
          <h2>Ticket</h2>
          {!vide && (
            <Bouton variante="discret" taille="petit" onClick={() => setPanier(PANIER_VIDE)}>
              Vider
            </Bouton>
          )}
        </header>
        {panier.client ? (
          <div className={styles.client}>
            <span className={styles.choixNom}>
              {panier.client.nom}
              <small>{panier.client.email}</small>
            </span>
            <Bouton variante="discret" taille="petit" onClick={() => changer((p) => ({ ...p, client: null }))}>
              Retirer le client
            </Bouton>
          </div>
        ) : (
          <button type="button" className={styles.ajoutClient} onClick={() => setDialogue({ quoi: "client" })}>
            <Icone nom="contacts" taille={16} /> Ajouter un client <small>facultatif</small>
          </button>
        )}
        <ul className={styles.lignes}>
          {panier.lignes.map((l) => (
            <li key={l.cle}>
              <button
                type="button"
                className={styles.ligneNom}
                title="Modifier la ligne"
                onClick={() => setDialogue({ quoi: "ligne", cle: l.cle })}
              >
                {l.nom}
                {l.qte !== 1 && <small>{`${formaterEuros(l.prix)} × ${virgule(l.qte)}`}</small>}
              </button>
              <span className={styles.quantite}>
                <button
                  type="button"
                  aria-label="Un de moins"
                  title="Un de moins"
                  onClick={() => changer((p) => ({ ...p, lignes: retirerUn(p.lignes, l.cle) }))}
                >
                  <Icone nom="moins" taille={14} />
                </button>
                <button
                  type="button"
                  aria-label="Un de plus"
                  title="Un de plus"
                  onClick={() => changer((p) => ({ ...p, lignes: p.lignes.map((x) => (x.cle === l.cle ? { ...x, qte: x.qte + 1 } : x)) }))}
                >
                  <Icone nom="plus" taille={14} />
                </button>
              </span>
              <strong className={styles.montant}>{formaterEuros(montantLigne(l))}</strong>
            </li>
          ))}
        </ul>
        {vide && <Vide titre="Ticket vide" texte="Touche un article pour l'ajouter." />}
        <div className={styles.remise}>
          <label>
            <span>Remise</span>
            <input
              inputMode="decimal"
              aria-label="Remise"
              placeholder="0"
              disabled={vide}
              value={panier.remise.valeur}
              onChange={(ev) => changer((p) => ({ ...p, remise: { ...p.remise, valeur: saisieChiffres(ev.target.value) } }))}
            />
          </label>
          <div className="segment" role="tablist">
            {(["pourcent", "euros"] as const).map((t) => (
              <button
                key={t}
                type="button"
                role="tab"
                aria-selected={panier.remise.type === t}
                className={panier.remise.type === t ? "actif" : undefined}
                onClick={() => changer((p) => ({ ...p, remise: { ...(p.remise ?? REMISE_VIDE), type: t } }))}
              >
                {t === "pourcent" ? "%" : "€"}
              </button>
            ))}
          </div>
        </div>
        <dl className={styles.totaux}>
          {totaux.rem > 0 && (
            <>
              <div>
                <dt>Sous-total</dt>
                <dd>{formaterEuros(totaux.sous)}</dd>
              </div>
              <div>
                <dt>
                  {panier.remise.type === "pourcent" ? `Remise ${nombreFr(Math.max(0, lireNombre(panier.remise.valeur)))} %` : "Remise"}
                </dt>
                <dd>{`− ${formaterEuros(totaux.rem)}`}</dd>
              </div>
            </>
          )}
          {avecTva ? (
            totaux.parTaux
              .filter((t) => t.taux > 0)
              .map((t) => (
                <div key={t.taux} className={styles.doux}>
                  <dt>{`TVA ${virgule(t.taux)} % incluse`}</dt>
                  <dd>{formaterEuros(t.tva)}</dd>
                </div>
              ))
          ) : (
            <div className={styles.doux}>
              <dt>TVA non applicable</dt>
              <dd>art. 293 B du CGI</dd>
            </div>
          )}
          <div className={styles.total}>
            <dt>{n !== 0 ? `Total · ${virgule(Math.round(n * 1000) / 1000)} ${n > 1 ? "articles" : "article"}` : "Total"}</dt>
            <dd>{formaterEuros(totaux.total)}</dd>
          </div>
        </dl>
        <div className={styles.payer}>
          <Bouton variante="principal" taille="grand" disabled={vide} onClick={() => setDialogue({ quoi: "especes" })}>
            Espèces
          </Bouton>
          <Bouton taille="grand" disabled={vide} onClick={() => setDialogue({ quoi: "carte" })}>
            Carte
          </Bouton>
          <Bouton taille="grand" disabled={vide} onClick={() => setDialogue({ quoi: "autre" })}>
            Autre
          </Bouton>
        </div>
      </aside>

      {dialogue?.quoi === "prix" && (
        <PrixLibre produit={dialogue.produit} avecTva={avecTva} onAjouter={ajouter} onFermer={() => setDialogue(null)} />
      )}
      {dialogue?.quoi === "variantes" && (
        <ChoixVariante
          produit={dialogue.produit}
          variantes={parProduit.get(dialogue.produit.id) ?? []}
          avecTva={avecTva}
          onAjouter={ajouter}
          onFermer={() => setDialogue(null)}
        />
      )}
      {ligneOuverte && (
        <ModifierLigne
          ligne={ligneOuverte}
          avecTva={avecTva}
          onFermer={() => setDialogue(null)}
          onRetirer={() => {
            changer((p) => ({ ...p, lignes: p.lignes.filter((x) => x.cle !== ligneOuverte.cle) }));
            setDialogue(null);
          }}
          onEnregistrer={(l: LignePanier) => {
            changer((p) => ({ ...p, lignes: p.lignes.map((x) => (x.cle === l.cle ? l : x)) }));
            setDialogue(null);
          }}
        />
      )}
      {dialogue?.quoi === "client" && (
        <ClientDuTicket
          e={e}
          onFermer={() => setDialogue(null)}
          onChoisir={(c) => {
            changer((p) => ({ ...p, client: c }));
            setDialogue(null);
          }}
        />
      )}
      {dialogue?.quoi === "especes" && <PaiementEspeces {...payer} onEncaisser={(x) => void encaisserVente("especes", x)} />}
      {dialogue?.quoi === "carte" && (
        <PaiementCarte
          {...payer}
          e={e}
          stripe={stripe}
          libelle={libelleLien(entreprise ?? { nom: "" }, totaux.total)}
          onEncaisser={encaisserVente}
        />
      )}
      {dialogue?.quoi === "autre" && <PaiementAutre {...payer} onEncaisser={(x) => void encaisserVente("autre", x)} />}
      {fini && <TicketFini vente={fini} onFermer={() => setFini(null)} />}
    </div>
  );
}

export function TicketFini({ vente, onFermer }: { vente: VenteCaisse; onFermer: () => void }) {
  const d = vente.details;
  const rendu = d.rendu ?? 0;
  const suite = [libelleMode(d.mode, d.mode_detail), heureCourte(vente.date), d.client?.nom].filter(Boolean).join(" · ");
  return (
    <Modale
      titre={`Ticket n° ${numeroTicket(d.numero)}`}
      onFermer={onFermer}
      pied={
        <ActionsTicket
          vente={vente}
          principal={
            <Bouton variante="principal" onClick={onFermer}>
              Nouvelle vente
            </Bouton>
          }
        />
      }
    >
      <div className={styles.fini}>
        <span className={styles.coche}>
          <Icone nom="check" taille={28} />
        </span>
        <strong className={styles.finiMontant}>{`${formaterEuros(vente.brut)} encaissés`}</strong>
        <span className={styles.doux}>{suite}</span>
        {d.mode === "especes" && rendu > 0 && (
          <div className={styles.aRendre}>
            <span>{`À rendre sur ${formaterEuros(d.donne)}`}</span>
            <strong>{formaterEuros(rendu)}</strong>
          </div>
        )}
      </div>
    </Modale>
  );
}
