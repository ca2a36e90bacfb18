#ifndef SHIPOPT_QP_TABLEAU_QUEUE_H_
#define SHIPOPT_QP_TABLEAU_QUEUE_H_

#include <memory>

#include "qp/tableau.h"

namespace shipopt::detail {

// One entry of a TableauQueue: a deep copy of the appended tableau, never shared.
struct TableauNode {
  Tableau tableau;
  std::unique_ptr<TableauNode> next;  // null for the last node
};

// First-in, first-out list of deep tableau copies: one generation of the branching search.
// Invariant: head and tail are both null or both set; tail is reached from head.
class TableauQueue {
 public:
  TableauQueue() = default;
  TableauQueue(const TableauQueue&) = delete;
  TableauQueue& operator=(const TableauQueue&) = delete;
  ~TableauQueue() { clear(); }

  bool empty() const { return head == nullptr; }
  Tableau& front() { return head->tableau; }

  void append(const Tableau& tableau);
  void clear();
  // This queue becomes fresh copies of other's tableaux, in the same order.
  void assign(const TableauQueue& other);
  // Precondition: not empty.
  void removeFirst();

  std::unique_ptr<TableauNode> head;
  TableauNode* tail = nullptr;  // not owning: the last node of the chain from head
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_TABLEAU_QUEUE_H_
